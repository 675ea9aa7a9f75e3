// The process entry: answers the command line, picks how the screen is shown, runs the
// program, and turns a raised error into the fatal report and an interrupt into a clean end.
#include <memory>
#include <new>
#include <optional>

#include "console/console.h"
#include "console/plain_display.h"
#include "entry/command_line.h"
#include "entry/fatal_ending.h"
#include "failure/fatal_error.h"
#include "host/arguments.h"
#include "host/interrupt.h"
#include "host/native.h"
#include "host/terminal.h"
#include "run/run_sequence.h"

namespace {

// Where no terminal tells its size, the screen has the PC's 25 rows.
constexpr int kDefaultRows = 25;

// The files are opened and closed in here, so all of them are closed when this returns or
// unwinds.
int run_and_report(kovre::console::Console& console, kovre::host::Keyboard& keyboard) {
  using namespace kovre;
  try {
    const std::unique_ptr<host::FileSystem> files = host::make_file_system();
    const int status = run::rebuild_path_list(console, *files);
    console.finish();
    return status;
  } catch (const failure::FatalError& error) {
    return entry::end_with_report(error, console, keyboard);
  } catch (const std::bad_alloc&) {
    return entry::end_with_report({failure::error::kOutOfMemory, failure::Site::kMemory}, console,
                                  keyboard);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kovre;
  if (const auto answer =
          entry::answer_arguments(host::arguments(argc, argv), host::kUsageConventions)) {
    return entry::deliver(*answer);
  }
  host::install_interrupt_handlers();
  // Before the screen: a console may take its keys from here on (host/windows).
  const std::unique_ptr<host::Keyboard> keyboard = host::make_keyboard();
  host::StdoutOutput output;
  const bool terminal = host::stdout_shows_the_screen();
  const std::optional<console::TerminalSize> size =
      terminal ? host::terminal_size() : std::nullopt;
  console::Screen screen(size ? size->rows : kDefaultRows);
  const std::unique_ptr<console::Display> display =
      terminal ? host::make_paced_display(output, screen.rows(), size)
               : std::make_unique<console::PlainDisplay>(output);
  console::Console console(screen, *display);
  try {
    return run_and_report(console, *keyboard);
  } catch (const host::Interrupted& interrupted) {
    // The screen as it stood, and the terminal's own attributes and autowrap back.
    console.finish();
    return host::interrupted_status(interrupted.signal);
  }
}
