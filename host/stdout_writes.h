// The one system call behind StdoutOutput, given by each host.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kovre::host {

// Readies standard output for writing once, before the first write (on POSIX a reader that
// goes away must show up as a failed write, not end the process).
void prepare_stdout_writes();

// Writes some of the bytes to standard output and returns how many went out: 0 when a signal
// cut the call short before any did, so the caller looks at its interrupt and tries again;
// nothing when the reader is gone or the write failed for good.
std::optional<std::size_t> write_some_to_stdout(std::string_view bytes);

}  // namespace kovre::host
