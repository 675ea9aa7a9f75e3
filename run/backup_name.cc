/*
 * Makes the backup's name by overwriting the last three bytes of the path list's name, whatever
 * they are, so its length stays; backup_file_name then fits the mark's case to the bytes replaced.
 */
#include "run/backup_name.h"

#include <algorithm>
#include <cstdint>

#include "cp850/cp850.h"
#include "failure/fatal_error.h"

namespace kovre::run {
namespace {

constexpr std::string_view kBackupMark = "BAK";
constexpr std::string_view kLowerCaseBackupMark = "bak";

// A lower-case letter is one that upper-casing changes.
bool all_lower_case(std::string_view bytes) {
  return std::ranges::all_of(bytes, [](char byte) {
    const auto value = static_cast<std::uint8_t>(byte);
    return cp850::upper(value) != value;
  });
}

}  // namespace

bool has_backup_name(std::string_view path_list_name) {
  return path_list_name.size() >= kBackupMark.size();
}

std::string backup_name(std::string_view path_list_name) {
  // For a shorter name the unsigned subtraction below would wrap, and substr would keep the whole
  // name.
  if (!has_backup_name(path_list_name)) {
    failure::raise(failure::Site::kBackupName, failure::error::kIllegalFunctionCall,
                   {failure::Operation::kMakeBackupName, path_list_name});
  }
  // LIST.TXT keeps its first 5 bytes and gives LIST.BAK.
  std::string name(path_list_name.substr(0, path_list_name.size() - kBackupMark.size()));
  name += kBackupMark;
  return name;
}

std::string backup_file_name(std::string_view spelt_path_list_name) {
  std::string name = backup_name(spelt_path_list_name);
  const std::size_t mark = name.size() - kBackupMark.size();
  // Equal lengths let mark index both names: list.txt gives list.bak, but list.tx1 gives list.BAK,
  // since upper-casing leaves a digit unchanged.
  if (all_lower_case(spelt_path_list_name.substr(mark))) {
    name.replace(mark, kBackupMark.size(), kLowerCaseBackupMark);
  }
  return name;
}

}  // namespace kovre::run
