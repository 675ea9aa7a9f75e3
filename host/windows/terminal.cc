#include "host/terminal.h"

#include <windows.h>

#include "host/interrupt.h"

namespace kovre::host {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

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

StdoutOutput::StdoutOutput() { buffer_.reserve(kBufferSize); }

StdoutOutput::~StdoutOutput() { flush(); }

void StdoutOutput::write(std::string_view bytes) {
  if (lost_) return;
  buffer_ += bytes;
  if (buffer_.size() >= kBufferSize) flush();
}

// The bytes go out as they are, never through the C runtime's text mode, which would turn
// each LF into CR LF. A reader that left (ERROR_NO_DATA, ERROR_BROKEN_PIPE) loses the screen.
void StdoutOutput::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty() && !lost_) {
    if (pending_interrupt() != 0 && finishing_time_up()) {
      lost_ = true;
      break;
    }
    DWORD written = 0;
    if (WriteFile(output(), rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) &&
        written > 0) {
      rest.remove_prefix(written);
    } else {
      lost_ = true;
    }
  }
  buffer_.clear();
}

}  // namespace kovre::host
