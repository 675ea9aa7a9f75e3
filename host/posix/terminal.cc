#include "host/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/ioctl.h>
#include <unistd.h>

#include "host/interrupt.h"

namespace kovre::host {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

bool stdout_shows_the_screen() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' &&
         std::string_view(term) != "dumb";
}

// A terminal that gives its rows but not its columns is taken to be 80 columns wide.
std::optional<console::TerminalSize> terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return std::nullopt;
  return console::TerminalSize{size.ws_row, size.ws_col > 0 ? size.ws_col : console::kColumns};
}

// A closed reader must show up as EPIPE on write, not end the process.
StdoutOutput::StdoutOutput() {
  std::signal(SIGPIPE, SIG_IGN);
  buffer_.reserve(kBufferSize);
}

StdoutOutput::~StdoutOutput() { flush(); }

void StdoutOutput::write(std::string_view bytes) {
  if (lost_) return;
  buffer_ += bytes;
  if (buffer_.size() >= kBufferSize) flush();
}

void StdoutOutput::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty() && !lost_) {
    if (pending_interrupt() != 0 && finishing_time_up()) {
      lost_ = true;
      break;
    }
    const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (written > 0) {
      rest.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      lost_ = true;
    }
  }
  buffer_.clear();
}

}  // namespace kovre::host
