#include "run/backup_name.h"

#include "failure/fatal_error.h"

namespace kovre::run {
namespace {

constexpr std::string_view kBackupMark = "BAK";

}  // namespace

bool has_backup_name(std::string_view path_list_name) {
  return path_list_name.size() >= kBackupMark.size();
}

std::string backup_name(std::string_view path_list_name) {
  if (!has_backup_name(path_list_name)) {
    failure::raise(failure::Site::kBackupName, failure::error::kIllegalFunctionCall);
  }
  std::string name(path_list_name.substr(0, path_list_name.size() - kBackupMark.size()));
  name += kBackupMark;
  return name;
}

}  // namespace kovre::run
