// Names with drive letters, on a host that has drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dos_name.h"

namespace kovre::host {
namespace {

namespace error = failure::error;
using failure::ErrorNumber;
using failure::kNoError;

TEST(DriveLetters, AreTheDrivesWhereTheHostHasThem) {
  const struct {
    const char* name;
    char drive;
    bool from_root;
    std::vector<std::string> components;
    ErrorNumber error = kNoError;
  } kCases[] = {
      {"C:\\DATA\\PATHS.LST", 'C', true, {"DATA", "PATHS.LST"}},
      {"z:/tmp/x", 'z', true, {"tmp", "x"}},
      // The drive's current folder.
      {"C:PATHS.LST", 'C', false, {"PATHS.LST"}},
      {"PATHS.LST", '\0', false, {"PATHS.LST"}},
      // A drive alone names no file; a colon anywhere else is refused as on every host.
      {"C:", '\0', false, {}, error::kBadFileName},
      {"C:\\", '\0', false, {}, error::kBadFileName},
      {"CC:\\X", '\0', false, {}, error::kBadFileName},
      {"1:\\X", '\0', false, {}, error::kBadFileName},
      {"C:\\A:B", '\0', false, {}, error::kBadFileName},
      {"C:\\A+B", '\0', false, {}, error::kBadFileName},
  };
  for (const auto& [name, drive, from_root, components, expected] : kCases) {
    const failure::Outcome<DosName> parsed = parse_dos_name(name, DriveLetters::kAccepted);
    EXPECT_EQ(parsed.error, expected) << name;
    if (expected != kNoError) continue;
    EXPECT_EQ(parsed.value.drive, drive) << name;
    EXPECT_EQ(parsed.value.from_root, from_root) << name;
    EXPECT_EQ(parsed.value.components, components) << name;
    // Without drives, the same name is a drive that is not there.
    if (drive != '\0') {
      EXPECT_EQ(parse_dos_name(name, DriveLetters::kRefused).error, error::kDeviceUnavailable);
    }
  }
}

}  // namespace
}  // namespace kovre::host
