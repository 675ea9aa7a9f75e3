#include "host/native.h"

#include <chrono>
#include <string>
#include <utility>

#include "console/terminal_display.h"
#include "host/posix/posix_file_system.h"
#include "host/posix/terminal_keyboard.h"
#include "host/posix/terminal_signals.h"
#include "host/terminal.h"

namespace kovre::host {

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<PosixFileSystem>(); }

std::unique_ptr<Keyboard> make_keyboard() { return std::make_unique<TerminalKeyboard>(); }

// The terminal display, with its colours unless NO_COLOR says otherwise, told of every
// resize and of every return from a stop, which its signal handlers give the terminal back
// for.
std::unique_ptr<console::Display> make_terminal_display(console::Output& output, int rows,
                                                        std::optional<console::TerminalSize> size) {
  console::TerminalSetup setup{
      .colours = colours_wanted() ? console::Colours::kShown : console::Colours::kNone,
      .size = size,
      .check = [rows]() -> std::optional<console::TerminalSize> {
        if (!terminal_changed()) return std::nullopt;
        // A terminal that no longer says its size is drawn anew all the same.
        return terminal_size().value_or(console::TerminalSize{rows, console::kColumns});
      }};
  // What the display sends at the end, sent on each stop too.
  std::string give_back;
  console::TerminalRenderer(rows, setup.colours).restore(give_back);
  install_terminal_signal_handlers(give_back);
  return std::make_unique<console::TerminalDisplay>(output, rows, std::chrono::steady_clock::now,
                                                    std::move(setup));
}

}  // namespace kovre::host
