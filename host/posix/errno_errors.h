// How a failed host call is reported: the error number for each errno value.
#pragma once

#include <string>

#include "host/error_table.h"

namespace kovre::host {

ErrorNumber error_for_errno(int errno_value, HostCall call = HostCall::kFileAccess);

// The same, for a call that failed on host_path: a missing entry (ENOENT) is a missing
// directory when the directory meant to hold host_path does not exist either.
ErrorNumber error_for_path(int errno_value, const std::string& host_path,
                           HostCall call = HostCall::kFileAccess);

}  // namespace kovre::host
