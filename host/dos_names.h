// DOS-form names, code page 850 bytes with "\" or "/" between directories and a leading
// separator for the root, and the host paths they stand for.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace kovre::host {

struct DosName {
  bool from_root = false;
  // Code page 850, none of them empty.
  std::vector<std::string> components;
};

// Checks a name as composed and splits it into components: kBadFileName for a name the
// file system would refuse, kDeviceUnavailable for a drive letter, since the host has no
// drives for one to name.
Outcome<DosName> parse_dos_name(std::string_view name);

// Finds the host path a name stands for, matching each component to an existing entry
// regardless of case, and remembers it: a name keeps meaning the same host file for the
// resolver's whole life, even after that file has been renamed or deleted.
class NameResolver {
 public:
  Outcome<std::string> host_path(const std::string& name);

 private:
  std::map<std::string, std::string, std::less<>> resolved_;
};

}  // namespace kovre::host
