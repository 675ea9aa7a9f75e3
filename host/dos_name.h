// DOS-form names: code page 850 bytes with "\" or "/" between directories and a leading
// separator for the root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "failure/outcome.h"

namespace kovre::host {

struct DosName {
  bool from_root = false;
  // Code page 850, none of them empty.
  std::vector<std::string> components;
};

// Checks a name as composed and returns its components, or kBadFileName for a name the
// file system would refuse, kDeviceUnavailable for a drive letter, since the host has no
// drives for one to name.
failure::Outcome<DosName> parse_dos_name(std::string_view name);

}  // namespace kovre::host
