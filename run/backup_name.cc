#include "run/backup_name.h"

#include "failure/fatal_error.h"

namespace kovre::run {

std::string backup_name(std::string_view path_list_name) {
  constexpr std::string_view kMark = "BAK";
  if (path_list_name.size() < kMark.size()) {
    failure::raise(failure::error::kIllegalFunctionCall, failure::Site::kBackupName);
  }
  std::string name(path_list_name.substr(0, path_list_name.size() - kMark.size()));
  name += kMark;
  return name;
}

}  // namespace kovre::run
