#include "host/dos_name.h"
#include "host/posix/name_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "cp850/cp850.h"
#include "scratch_folder.h"

namespace kovre::host {
namespace {

using testing::write_file;
namespace error = failure::error;
using failure::ErrorNumber;
using failure::kNoError;
using failure::Outcome;

class DosNamesTest : public ::testing::Test {
 protected:
  testing::ScratchFolder scratch_;
  testing::CurrentDirectory here_{scratch_.path()};
};

// In an empty directory, where no component matches an entry, a name maps as composed.
TEST_F(DosNamesTest, MapsOrRefusesNamesAsComposed) {
  struct Case {
    std::string name;
    std::string host_path;
    ErrorNumber error = kNoError;
  };
  const Case kCases[] = {
      {"PATHS.LST", "PATHS.LST"},
      {"MY LIST.TXT", "MY LIST.TXT"},
      {"DATA\\PATHS.LST", "DATA/PATHS.LST"},
      {"DATA/SUB\\X", "DATA/SUB/X"},
      {"\\KOVRE-NO-SUCH\\X", "/KOVRE-NO-SUCH/X"},
      {"/KOVRE-NO-SUCH/X", "/KOVRE-NO-SUCH/X"},
      {".\\X", "./X"},
      {"..\\KOVRE-NO-SUCH", "../KOVRE-NO-SUCH"},
      {"\x82T\x82.TXT", "\u00E9T\u00E9.TXT"},
      {"\xB0\xFF", "\u2591\u00A0"},
      {"A*?.TXT", "A*?.TXT"},
      {"C:\\DATA\\PATHS.LST", "", error::kDeviceUnavailable},
      {"c:X", "", error::kDeviceUnavailable},
      {"Z:", "", error::kDeviceUnavailable},
      {"", "", error::kBadFileName},
      {"1:X", "", error::kBadFileName},
      {"AB:C", "", error::kBadFileName},
      {"\\", "", error::kBadFileName},
      {"DIR\\", "", error::kBadFileName},
      {"A\\\\B", "", error::kBadFileName},
      {"A//B", "", error::kBadFileName},
      {"A\"B", "", error::kBadFileName},
      {"A|B", "", error::kBadFileName},
      {"A+B", "", error::kBadFileName},
      {"A,B", "", error::kBadFileName},
      {"A;B", "", error::kBadFileName},
      {"A<B", "", error::kBadFileName},
      {"A=B", "", error::kBadFileName},
      {"A>B", "", error::kBadFileName},
      {"A[B", "", error::kBadFileName},
      {"A]B", "", error::kBadFileName},
      {"A\x01", "", error::kBadFileName},
      {"A\x1F", "", error::kBadFileName},
      {"A\x7F", "", error::kBadFileName},
      {std::string("A\0B", 3), "", error::kBadFileName},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NameResolver resolver;
    const Outcome<std::string> path = resolver.host_path(c.name);
    EXPECT_EQ(path.error, c.error);
    if (c.error == kNoError) {
      EXPECT_EQ(path.value, c.host_path);
    }
  }
}

// Each case runs in a directory of its own, holding the entries listed.
TEST_F(DosNamesTest, MatchesEntriesExactlyFirstThenIgnoringCase) {
  struct Case {
    std::vector<std::string> entries;
    std::string name;
    std::string host_path;
  };
  const Case kCases[] = {
      {{"paths.lst"}, "PATHS.LST", "paths.lst"},
      {{"srv/bbs/paths.lst"}, "SRV\\BBS\\PATHS.LST", "srv/bbs/paths.lst"},
      {{"srv/paths.lst"}, "SRV\\..\\SRV\\.\\PATHS.LST", "srv/../srv/./paths.lst"},
      {{"srv/old.lst"}, "SRV\\NEW.LST", "srv/NEW.LST"},
      // Several case variants: the smallest in byte order, unless one is spelt exactly so.
      {{"Paths.lst", "PATHS.lst"}, "PATHS.LST", "PATHS.lst"},
      {{"Paths.lst", "PATHS.lst"}, "paths.lst", "PATHS.lst"},
      {{"PATHS.lst", "Paths.lst", "paths.LST"}, "PATHS.LST", "PATHS.lst"},
      {{"Paths.lst", "PATHS.lst", "paths.lst"}, "paths.lst", "paths.lst"},
      {{"Paths.lst", "PATHS.lst", "paths.lst"}, "Paths.lst", "Paths.lst"},
      // Accented letters, read from the entry's UTF-8.
      {{"\u00E9t\u00E9.txt"}, "\x90T\x90.TXT", "\u00E9t\u00E9.txt"},
      {{"\u00E9t\u00E9.txt"}, "\x82T\x82.TXT", "\u00E9t\u00E9.txt"},
      {{"\xE9t\xE9.txt"}, "\x90T\x90.TXT", "\u00C9T\u00C9.TXT"},
      {{"\u00FF.txt"}, "Y.TXT", "\u00FF.txt"},
      {{"\u0131.txt"}, "I.TXT", "I.TXT"},
  };
  int case_number = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string directory = std::to_string(++case_number);
    for (const std::string& entry : c.entries) write_file(directory + "/" + entry, "");
    NameResolver resolver;
    const Outcome<std::string> path = resolver.host_path(directory + "\\" + c.name);
    EXPECT_EQ(path.error, kNoError);
    EXPECT_EQ(path.value, directory + "/" + c.host_path);
  }
}

// The order a directory lists its entries in is the host's; sixteen variants make it
// unlikely that any fixed pick, first or last listed, is the smallest by chance.
TEST_F(DosNamesTest, ChoosesTheSmallestOfManyCaseVariants) {
  for (int variant = 0; variant < 16; ++variant) {
    std::string entry = "abcd.x";
    for (std::size_t letter = 0; letter < 4; ++letter) {
      if (variant & (1 << letter)) entry[letter] = static_cast<char>(entry[letter] - 0x20);
    }
    write_file(entry, "");
  }
  EXPECT_EQ(NameResolver().host_path("ABCD.X").value, "ABCD.x");
}

TEST_F(DosNamesTest, LeadingSeparatorStartsAtTheRoot) {
  const std::string root = scratch_.path().string();
  const bool ascii = std::all_of(root.begin(), root.end(),
                                 [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
  if (!ascii || parse_dos_name(root, DriveLetters::kRefused).error != kNoError) {
    GTEST_SKIP() << "the temporary directory " << root << " has no plain DOS name";
  }
  // Under qemu-user's -L, a listing of / is one of the target's sysroot, where the temporary
  // directory's first folder is not: every name from the root would be as spelt.
  const std::filesystem::path top = *std::next(scratch_.path().begin());
  if (std::none_of(std::filesystem::directory_iterator("/"), std::filesystem::directory_iterator(),
                   [&](const auto& entry) { return entry.path().filename() == top; })) {
    GTEST_SKIP() << "/ as listed here does not hold " << top << " (an emulator's sysroot)";
  }
  write_file("srv/bbs/paths.lst", "");
  NameResolver resolver;
  const Outcome<std::string> path = resolver.host_path(cp850::upper(root + "\\SRV\\BBS\\PATHS.LST"));
  EXPECT_EQ(path.error, kNoError);
  EXPECT_EQ(path.value, root + "/srv/bbs/paths.lst");
}

// A name keeps its host path for the resolver's life, whatever happens on disk since.
TEST_F(DosNamesTest, RemembersWhatEachNameResolvedTo) {
  write_file("paths.lst", "");
  NameResolver resolver;
  EXPECT_EQ(resolver.host_path("PATHS.LST").value, "paths.lst");
  std::filesystem::rename("paths.lst", "PATHS.BAK");
  write_file("PATHS.LST", "");
  EXPECT_EQ(resolver.host_path("PATHS.LST").value, "paths.lst");
  EXPECT_EQ(NameResolver().host_path("PATHS.LST").value, "PATHS.LST");
}

}  // namespace
}  // namespace kovre::host
