// DOS-form names: code page 850 bytes with "\" or "/" between directories and a leading
// separator for the root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "failure/outcome.h"

namespace kovre::host {

struct DosName {
  // The drive letter as written, or NUL for none.
  char drive = '\0';
  bool from_root = false;
  // Code page 850, none of them empty.
  std::vector<std::string> components;
};

// Whether the host has drives for a leading letter and colon to name.
enum class DriveLetters { kRefused, kAccepted };

// Checks a name as composed and returns its drive and components, or kBadFileName for a name
// the file system would refuse, kDeviceUnavailable for a drive letter on a host without
// drives.
failure::Outcome<DosName> parse_dos_name(std::string_view name, DriveLetters drives);

}  // namespace kovre::host
