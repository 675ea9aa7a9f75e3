/*
 * Pins down two ways to name a backup: backup_name puts BAK in place of the last three bytes, and
 * backup_file_name chooses between BAK and bak by the letters it replaces. has_backup_name tells
 * beforehand whether a name is long enough, and backup_name raises where it is not.
 */
#include "run/backup_name.h"

#include <gtest/gtest.h>

#include "expect_fatal.h"

namespace kovre::run {
namespace {

TEST(BackupName, ReplacesTheLastThreeBytesWhateverTheyAre) {
  // No dot or separator is looked for: PATHS loses THS and becomes PABAK. A name ending in BAK
  // comes back unchanged, which is how the rotation recognises it and refuses.
  const struct {
    const char* path_list;
    const char* backup;
  } cases[] = {
      {"C:\\DATA\\PATHS.LST", "C:\\DATA\\PATHS.BAK"},
      {"C:\\DATA\\PATHS", "C:\\DATA\\PABAK"},
      {"PATHS.L", "PATHBAK"},
      {"ABC", "BAK"},
      {"C:\\DATA\\PATHS.BAK", "C:\\DATA\\PATHS.BAK"},
  };
  for (const auto& names : cases) {
    EXPECT_TRUE(has_backup_name(names.path_list)) << names.path_list;
    EXPECT_EQ(backup_name(names.path_list), names.backup) << names.path_list;
  }
}

// The name a backup is created under keeps the path list's spelling; the mark is in lower case
// only where all three bytes it replaces are lower-case letters.
TEST(BackupName, TheFileNameFollowsThePathListsSpelling) {
  // In code page 850 the byte 82h is a lower-case letter and allows bak; E1h, which has no
  // upper-case form there, gives BAK, as a digit or an underscore does.
  const struct {
    const char* spelt;
    const char* backup;
  } cases[] = {
      {"paths.lst", "paths.bak"},
      {"PATHS.LST", "PATHS.BAK"},
      {"Paths.Lst", "Paths.BAK"},
      {"data\\paths.lSt", "data\\paths.BAK"},
      {"paths.l5t", "paths.BAK"},
      {"paths.ls_", "paths.BAK"},
      {"r\x82sum\x82.\x82t\x82", "r\x82sum\x82.bak"},
      {"paths.b\xE1k", "paths.BAK"},
      {"abc", "bak"},
      {"paths.bak", "paths.bak"},
  };
  for (const auto& names : cases) {
    EXPECT_EQ(backup_file_name(names.spelt), names.backup) << names.spelt;
  }
}

TEST(BackupName, ANameShorterThanThreeBytesRaises5) {
  for (const char* name : {"AB", "A", ""}) {
    EXPECT_FALSE(has_backup_name(name)) << name;
    testing::expect_fatal([&] { backup_name(name); }, failure::error::kIllegalFunctionCall,
                          failure::Site::kBackupName, name);
  }
}

}  // namespace
}  // namespace kovre::run
