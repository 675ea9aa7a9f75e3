#include "host/terminal.h"

#include <windows.h>

#include "host/stdout_writes.h"

namespace kovre::host {
namespace {

HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

}  // namespace

// A console is drawn with its own cell calls: TERM plays no part.
bool stdout_shows_the_screen() {
  DWORD mode;
  return GetConsoleMode(output(), &mode) != 0;
}

// The window's size, not the buffer's: the screen is what the user sees.
std::optional<console::TerminalSize> terminal_size() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output(), &info)) return std::nullopt;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return std::nullopt;
  return console::TerminalSize{rows, columns};
}

void prepare_stdout_writes() {}

// The bytes go out as they are, never through the C runtime's text mode, which would turn
// each LF into CR LF. A reader that left (ERROR_NO_DATA, ERROR_BROKEN_PIPE) loses the screen.
std::optional<std::size_t> write_some_to_stdout(std::string_view bytes) {
  DWORD written = 0;
  if (WriteFile(output(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written > 0) {
    return written;
  }
  return std::nullopt;
}

}  // namespace kovre::host
