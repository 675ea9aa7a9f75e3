#include "run/backup_name.h"

#include <gtest/gtest.h>

#include "expect_fatal.h"

namespace kovre::run {
namespace {

TEST(BackupName, ReplacesTheLastThreeBytesWhateverTheyAre) {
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

TEST(BackupName, ANameShorterThanThreeBytesRaises5) {
  for (const char* name : {"AB", "A", ""}) {
    EXPECT_FALSE(has_backup_name(name)) << name;
    testing::expect_fatal([&] { backup_name(name); }, failure::error::kIllegalFunctionCall,
                          failure::Site::kBackupName, name);
  }
}

}  // namespace
}  // namespace kovre::run
