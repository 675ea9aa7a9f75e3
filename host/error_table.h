// How a failed host call is reported. Each host gives a table of its own error codes (errno
// values, Win32 codes) and the number each reads as; the lookup, and what a code missing from
// the table reads as, are the same on every host.
#pragma once

#include <cstdint>
#include <span>

#include "failure/error_number.h"

namespace kovre::host {

using failure::ErrorNumber;

// A rename reports some refusals differently from the other calls: a target it may not
// take is "already exists", and a refusal for an unforeseen reason is an illegal call.
enum class HostCall { kFileAccess, kRename };

struct HostError {
  std::uint32_t code;
  ErrorNumber on_file_access;
  ErrorNumber on_rename;
};

// Returns the number the code reads as for the call: its row in the table, or for a code the
// table lacks a path/file access error (an illegal call for a rename).
ErrorNumber error_for_code(std::span<const HostError> table, std::uint32_t code, HostCall call);

}  // namespace kovre::host
