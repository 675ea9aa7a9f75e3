// The name the previous path list is kept under.
#pragma once

#include <string>
#include <string_view>

namespace kovre::run {

// Returns whether the name is long enough to have a backup name: it needs three bytes to
// replace.
bool has_backup_name(std::string_view path_list_name);

// Returns the path list name less its last three bytes, then "BAK"; no extension is looked for, so
// C:\DATA\PATHS gives C:\DATA\PABAK. A name without one raises error 5.
std::string backup_name(std::string_view path_list_name);

}  // namespace kovre::run
