#include "host/native.h"

#include <chrono>

#include "console/paced_display.h"
#include "host/terminal.h"
#include "host/windows/console_keyboard.h"
#include "host/windows/console_surface.h"
#include "host/windows/windows_file_system.h"

namespace kovre::host {

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<WindowsFileSystem>(); }

std::unique_ptr<Keyboard> make_keyboard() { return std::make_unique<ConsoleKeyboard>(); }

// The console is drawn with its own calls, not with bytes; its window is read as it is drawn.
std::unique_ptr<console::Display> make_paced_display(console::Output&, int rows,
                                                     std::optional<console::TerminalSize> size) {
  return std::make_unique<console::PacedDisplay>(
      make_console_surface(colours_wanted() ? console::Colours::kShown : console::Colours::kNone),
      rows, std::chrono::steady_clock::now, size);
}

}  // namespace kovre::host
