// The name the previous path list is kept under.
#pragma once

#include <string>
#include <string_view>

namespace kovre::run {

// Returns whether the name is long enough to have a backup name: it needs three bytes to
// replace.
bool has_backup_name(std::string_view path_list_name);

// Returns the path list name less its last three bytes, then "BAK"; no extension is looked for, so
// C:\DATA\PATHS gives C:\DATA\PABAK. A name without one raises error 5. This is the name shown,
// from the upper-cased path list name.
std::string backup_name(std::string_view path_list_name);

// Returns the name a backup is created under, from the path list's name as the file system
// spells it: the same rule, with "bak" in place of "BAK" when the three bytes it replaces are
// all lower-case letters (paths.lst gives paths.bak, PATHS.LST and Paths.Lst give PATHS.BAK
// and Paths.BAK). Upper-cased, it is backup_name() of the upper-cased name.
std::string backup_file_name(std::string_view spelt_path_list_name);

}  // namespace kovre::run
