// The process entry: answers the command line, picks how the screen is shown, runs the
// program, and turns a raised error into the fatal report and an interrupt into a clean end;
// either, and the error exit, also into one line on standard error (entry/error_line.h).
#include <memory>
#include <new>
#include <optional>

#include "console/console.h"
#include "console/plain_display.h"
#include "entry/command_line.h"
#include "entry/error_line.h"
#include "entry/fatal_ending.h"
#include "failure/diagnostic.h"
#include "failure/fatal_error.h"
#include "host/arguments.h"
#include "host/interrupt.h"
#include "host/native.h"
#include "host/terminal.h"
#include "run/run_sequence.h"

namespace {

// Where no terminal tells its size, the screen has the PC's 25 rows.
constexpr int kDefaultRows = 25;

int end_with_report(const kovre::failure::FatalError& error, kovre::console::Console& console,
                    kovre::host::Keyboard& keyboard, kovre::entry::ErrorLine& error_line) {
  // Before the key prompt, which may wait for good.
  error_line.tell(kovre::failure::fatal_line(error));
  return kovre::entry::end_with_report(error, console, keyboard);
}

// The files are opened and closed in here, so all of them are closed when this returns or
// unwinds.
int run_and_report(kovre::console::Console& console, kovre::host::Keyboard& keyboard,
                   kovre::entry::ErrorLine& error_line) {
  using namespace kovre;
  try {
    const std::unique_ptr<host::FileSystem> files = host::make_file_system();
    const run::Ending ending = run::rebuild_path_list(console, *files);
    console.finish();
    if (const std::optional<run::Refused>& refused = ending.refused) {
      const run::RefusalText& text = run::refusal_text(refused->refusal);
      error_line.tell(failure::refused_line(refused->written, text.text, text.hint));
    }
    return ending.status;
  } catch (const failure::FatalError& error) {
    return end_with_report(error, console, keyboard, error_line);
  } catch (const std::bad_alloc&) {
    return end_with_report(
        {failure::error::kOutOfMemory, failure::Site::kMemory, failure::Operation::kAllocate},
        console, keyboard, error_line);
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
               : std::make_unique<console::PlainDisplay>(output, host::kPlainLineEnd);
  console::Console console(screen, *display);
  entry::ErrorLine error_line(!host::stderr_shows_the_screen());
  try {
    return run_and_report(console, *keyboard, error_line);
  } catch (const host::Interrupted& interrupted) {
    // The screen as it stood and a line that tells why it stops there (unless the run ended
    // at the report's key prompt), and the terminal's own attributes and autowrap back.
    if (!console.finished()) console.write_line_of_its_own(failure::kInterruptedScreenLine);
    console.finish();
    error_line.tell(failure::interrupted_line(host::interrupt_name(interrupted.signal)));
    return host::interrupted_status(interrupted.signal);
  }
}
