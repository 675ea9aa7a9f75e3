// The host paths that DOS-form names stand for on a POSIX file system, where case matters.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "failure/outcome.h"

namespace kovre::host {

// Finds the host path a name stands for, matching each component to an existing entry
// regardless of case, and remembers it: a name keeps meaning the same host file for the
// resolver's whole life, even after that file has been renamed or deleted.
class NameResolver {
 public:
  failure::Outcome<std::string> host_path(const std::string& name);

 private:
  std::map<std::string, std::string, std::less<>> resolved_;
};

}  // namespace kovre::host
