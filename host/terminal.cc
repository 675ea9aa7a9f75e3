/*
 * Collects output in one buffer and hands it to write_some_to_stdout at 64 KiB, on flush or at
 * destruction; once output is lost, later bytes are dropped.
 */
#include "host/terminal.h"

#include <cstdlib>

#include "host/interrupt.h"
#include "host/stdout_writes.h"

namespace kovre::host {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

bool colours_wanted() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour == nullptr || *no_colour == '\0';
}

StdoutOutput::StdoutOutput() {
  prepare_stdout_writes();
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
    // Checked before each attempt: a write cut short by a signal returns 0, leaves rest unchanged
    // and comes back here.
    if (pending_interrupt() != 0 && finishing_time_up()) {
      lost_ = true;
      break;
    }
    const std::optional<std::size_t> written = write_some_to_stdout(rest);
    if (written) {
      rest.remove_prefix(*written);
    } else {
      lost_ = true;
    }
  }
  // Cleared only after the loop, as rest points into buffer_.
  buffer_.clear();
}

}  // namespace kovre::host
