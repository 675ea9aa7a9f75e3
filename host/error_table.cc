/*
 * Finds the row for a host's code and picks one of its two numbers by the kind of call.
 */
#include "host/error_table.h"

#include <algorithm>

namespace kovre::host {

ErrorNumber error_for_code(std::span<const HostError> table, std::uint32_t code, HostCall call) {
  // The 0 here is never compared: a code of 0 gets this row only when the table lacks it.
  constexpr HostError kOtherwise = {0, failure::error::kPathFileAccessError,
                                    failure::error::kIllegalFunctionCall};
  const auto found = std::find_if(table.begin(), table.end(),
                                  [code](const HostError& row) { return row.code == code; });
  const HostError& row = found == table.end() ? kOtherwise : *found;
  return call == HostCall::kRename ? row.on_rename : row.on_file_access;
}

}  // namespace kovre::host
