// How a failed Win32 call is reported: the error number for each system error code.
#pragma once

#include <cstdint>

#include "host/error_table.h"

namespace kovre::host {

// Returns the error number for the code GetLastError() gave, for the call that failed.
ErrorNumber error_for_win32(std::uint32_t code, HostCall call = HostCall::kFileAccess);

}  // namespace kovre::host
