#include "host/native.h"

#include <chrono>

#include "console/paced_display.h"
#include "console/terminal_surface.h"
#include "host/posix/posix_file_system.h"
#include "host/posix/terminal_keyboard.h"
#include "host/posix/terminal_signals.h"
#include "host/terminal.h"

namespace kovre::host {

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<PosixFileSystem>(); }

std::unique_ptr<Keyboard> make_keyboard() { return std::make_unique<TerminalKeyboard>(); }

// Escape sequences to the terminal, with its colours unless NO_COLOR says otherwise, told of
// every resize and of every return from a stop, which its signal handlers give the terminal
// back for.
std::unique_ptr<console::Display> make_paced_display(console::Output& output, int rows,
                                                     std::optional<console::TerminalSize> size) {
  const console::Colours colours =
      colours_wanted() ? console::Colours::kShown : console::Colours::kNone;
  // What the display sends at the end, sent on each stop too.
  install_terminal_signal_handlers(console::TerminalSurface::restoring(colours));
  return std::make_unique<console::PacedDisplay>(
      std::make_unique<console::TerminalSurface>(output, colours), rows,
      std::chrono::steady_clock::now, size, [rows]() -> std::optional<console::TerminalSize> {
        if (!terminal_changed()) return std::nullopt;
        // A terminal that no longer says its size is drawn anew all the same.
        return terminal_size().value_or(console::TerminalSize{rows, console::kColumns});
      });
}

}  // namespace kovre::host
