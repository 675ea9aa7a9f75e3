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

// A file or pipe is told by its volume and file index; where the system gives none for both
// handles, by the handle itself (2>&1 may hand the process one handle for both).
bool stderr_shows_the_screen() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  // A console that standard output is not (kovre > run.log at a prompt) is where its user
  // looks for the line.
  if (GetConsoleMode(error, &mode) != 0) return GetConsoleMode(output(), &mode) != 0;
  if (error == output()) return true;
  BY_HANDLE_FILE_INFORMATION output_file;
  BY_HANDLE_FILE_INFORMATION error_file;
  return GetFileInformationByHandle(output(), &output_file) != 0 &&
         GetFileInformationByHandle(error, &error_file) != 0 &&
         output_file.dwVolumeSerialNumber == error_file.dwVolumeSerialNumber &&
         output_file.nFileIndexHigh == error_file.nFileIndexHigh &&
         output_file.nFileIndexLow == error_file.nFileIndexLow;
}

// Notepad and type read CR LF.
const std::string_view kPlainLineEnd = "\r\n";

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
