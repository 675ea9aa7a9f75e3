#include "host/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/stdout_writes.h"

namespace kovre::host {

bool stdout_shows_the_screen() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' &&
         std::string_view(term) != "dumb";
}

// Two descriptors of one open file (2>&1), of one file opened twice (>log 2>log) or of one
// terminal name the same device and inode. A terminal that standard output is not (kovre >
// run.log typed at a shell) is where its user looks for the line.
bool stderr_shows_the_screen() {
  struct stat output {};
  struct stat error {};
  return fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &error) == 0 &&
         output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

const std::string_view kPlainLineEnd = "\n";

// A terminal that gives its rows but not its columns is taken to be 80 columns wide.
std::optional<console::TerminalSize> terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return std::nullopt;
  return console::TerminalSize{size.ws_row, size.ws_col > 0 ? size.ws_col : console::kColumns};
}

// A closed reader must show up as EPIPE on write, not end the process.
void prepare_stdout_writes() { std::signal(SIGPIPE, SIG_IGN); }

std::optional<std::size_t> write_some_to_stdout(std::string_view bytes) {
  const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
  if (written > 0) return static_cast<std::size_t>(written);
  if (written < 0 && errno == EINTR) return 0;
  return std::nullopt;
}

}  // namespace kovre::host
