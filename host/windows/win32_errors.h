// How a failed Win32 call is reported: the error number for each system error code.
#pragma once

#include <cstdint>

#include "failure/error_number.h"
#include "host/host_call.h"

namespace kovre::host {

using failure::ErrorNumber;

// Returns the error number for the code GetLastError() gave, for the call that failed.
ErrorNumber error_for_win32(std::uint32_t code, HostCall call = HostCall::kFileAccess);

}  // namespace kovre::host
