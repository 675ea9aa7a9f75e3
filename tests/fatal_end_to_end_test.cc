// Each host failure brought about for real and the built program run on it, with standard
// input from /dev/null, standard output to a file and standard error to another: the report
// after the screen's lines, exit status 255, the line on standard error that names the
// operation, the file and why, and what the run left on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/buffered_output_file.h"
#include "host/posix/posix_file_system.h"
#include "listing_fixture.h"
#include "mounts.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace kovre {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

using testing::Ending;
using testing::exited;
using testing::Limits;
using testing::numbered_listing;
using testing::NumberedListing;

class FatalEndToEndTest : public ::testing::Test {
 protected:
  void put(const fs::path& name, std::string_view bytes) { write_file(folder_.work / name, bytes); }
  std::string contents(const fs::path& name) const { return read_file(folder_.work / name); }

  std::map<std::string, std::string> snapshot() const { return testing::snapshot(folder_.work); }

  // A tmpfs of the given size at the folder of that name in the work folder, unmounted after
  // the test; false when this process may not mount one.
  bool mount_tmpfs(const fs::path& name, std::string_view size) {
    return mounts_.tmpfs(folder_.work / name, size);
  }

  bool remount_read_only(const fs::path& name) {
    return mounts_.remount_read_only(folder_.work / name);
  }

  // Runs the program in the work folder, standard output and standard error each to a file
  // beside the work folder.
  Ending run_kovre(Limits limits = {}) {
    const fs::path error = folder_.root / "stderr.txt";
    const int descriptor = testing::new_file(error);
    EXPECT_GE(descriptor, 0);
    limits.error = descriptor;
    Ending ending = testing::run_program(folder_.work, folder_.root / "stdout.txt", limits);
    ::close(descriptor);
    return ending;
  }

  // Expects the fatal ending: status 255, the report as the last line of the output, the
  // screen line somewhere before it, and the line on standard error.
  void expect_report(const Ending& ending, std::string_view message, std::string_view location,
                     std::string_view screen_line, std::string_view error_line) const {
    EXPECT_EQ(read_file(folder_.root / "stderr.txt"), std::string(error_line) + "\n");
    EXPECT_EQ(ending.exit, exited(255));
    const std::string report = report_line(message, location);
    ASSERT_TRUE(ending.output.ends_with("\n" + report)) << ending.output;
    const std::string screen = ending.output.substr(0, ending.output.size() - report.size());
    EXPECT_NE(screen.find(std::string(screen_line) + "\n"), std::string::npos) << ending.output;
  }

  static std::string report_line(std::string_view message, std::string_view location) {
    return std::string(message) + " dans module KOVRE    à l'adresse " + std::string(location) +
           "\n";
  }
  testing::RunFolder folder_;
  // Declared after the folder, so its mounts go before the folder is removed.
  testing::Mounts mounts_;
};

constexpr std::string_view kOldPathList = "\\OLD\\ONE\r\n\\OLD\\TWO\r\n";

TEST_F(FatalEndToEndTest, ConfigurationWithOneItemEndsAtTheSecondRead) {
  constexpr std::string_view kLine =
      "kovre: cannot read the listing's name from kovre.cnf: input past end of file (error 62 "
      "at 0002:0006)";
  const struct {
    const char* what;
    std::string_view config;
    std::string error_line;
  } kCases[] = {
      {"one item", "PATHS.LST\r\n", std::string(kLine)},
      // LF alone does not end an item: both names run together into one.
      {"LF line ends", "PATHS.LST\nAREAS.LST\n",
       std::string(kLine) + "; its lines end in LF alone: end them with CR LF, or write both "
                            "names on one line with a comma between"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    put("kovre.cnf", c.config);
    put("AREAS.LST", testing::listing_record("\\A"));
    const auto before = snapshot();
    expect_report(run_kovre(), "L'entrée dépasse la fin de fichier.", "0002:0006",
                  "* Open config file... Ok!", c.error_line);
    EXPECT_EQ(snapshot(), before);
  }
}

// Failures before the conversion: the configuration file and the path list are left as they
// were, and nothing is created. Each case starts from the same three files, and some change
// the folder first.
TEST_F(FatalEndToEndTest, FailuresBeforeTheConversionChangeNothing) {
  const auto nothing = [](const fs::path&) {};
  const struct {
    const char* what;
    std::string_view config;
    std::function<void(const fs::path& work)> prepare;
    std::string_view message;
    std::string_view location;
    std::string_view screen_line;
    std::string_view error_line;
  } kCases[] = {
      {"forbidden character", "PATHS.LST\r\nAREAS+.LST\r\n", nothing, "Nom de fichier incorrect",
       "0003:0001", "* Open AREAS+.LST...",
       "kovre: cannot look up AREAS+.LST: bad file name (error 64 at 0003:0001)"},
      {"colon inside the name", "PATHS.LST\r\nDATA:AREAS.LST\r\n", nothing,
       "Nom de fichier incorrect", "0003:0001", "* Open DATA:AREAS.LST...",
       "kovre: cannot look up DATA:AREAS.LST: bad file name (error 64 at 0003:0001)"},
      {"drive letter", "PATHS.LST\r\nC:\\DATA\\AREAS.LST\r\n", nothing,
       "Périphérique non disponible", "0003:0001", "* Open C:\\DATA\\AREAS.LST...",
       "kovre: cannot look up C:\\DATA\\AREAS.LST: device unavailable (error 68 at 0003:0001)"},
      {"listing in a missing directory", "PATHS.LST\r\nNODIR\\AREAS.LST\r\n", nothing,
       "Chemin d'accès introuvable", "0003:0001", "* Open NODIR\\AREAS.LST...",
       "kovre: cannot look up NODIR\\AREAS.LST: path not found (error 76 at 0003:0001)"},
      {"path list in a missing directory", "NODIR\\PATHS.LST\r\nAREAS.LST\r\n", nothing,
       "Chemin d'accès introuvable", "0004:0007", "* Open AREAS.LST... Ok!",
       "kovre: cannot lock the folder of NODIR\\PATHS.LST: path not found (error 76 at "
       "0004:0007)"},
      {"a path list name too short for a backup name", "AB\r\nAREAS.LST\r\n",
       [](const fs::path& work) { write_file(work / "AB", kOldPathList); },
       "Appel de fonction interdit", "0004:0003", "* Open AREAS.LST... Ok!",
       "kovre: cannot make a backup's name from AB: illegal function call (error 5 at "
       "0004:0003)"},
      {"a read-only old backup", "PATHS.LST\r\nAREAS.LST\r\n",
       [](const fs::path& work) {
         write_file(work / "PATHS.BAK", "\\OLDER\r\n");
         fs::permissions(work / "PATHS.BAK", fs::perms(0444));
       },
       "Erreur de chemin/d'accès au fichier", "0004:0005", "* Open AREAS.LST... Ok!",
       "kovre: cannot delete PATHS.BAK: path/file access error (error 75 at 0004:0005); the "
       "backup is read-only or no regular file, so it cannot be replaced: make it writable or "
       "move it away"},
      {"a directory named as the backup", "PATHS.LST\r\nAREAS.LST\r\n",
       [](const fs::path& work) { fs::create_directory(work / "PATHS.BAK"); },
       "Erreur de chemin/d'accès au fichier", "0004:0004", "* Open AREAS.LST... Ok!",
       "kovre: cannot look up PATHS.BAK: path/file access error (error 75 at 0004:0004)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove_all(entry.path());
    put("kovre.cnf", c.config);
    put("PATHS.LST", kOldPathList);
    put("AREAS.LST", testing::listing_record("\\A"));
    c.prepare(folder_.work);
    const auto before = snapshot();
    expect_report(run_kovre(), c.message, c.location, c.screen_line, c.error_line);
    EXPECT_EQ(snapshot(), before);
  }
}

// Enough lines that the path list is written out while the conversion runs, not only when it
// is closed.
const NumberedListing& large_listing() {
  static const NumberedListing made =
      numbered_listing(static_cast<int>(host::kOutputBufferSize / 32) + 100);
  return made;
}

// The rotation is done before the conversion fails, and undone after it: the old path list is
// back in its place, and neither a backup nor the new list is left.
void expect_old_path_list_back(const fs::path& folder) {
  EXPECT_EQ(testing::snapshot(folder), (std::map<std::string, std::string>{
                                           {"PATHS.LST", std::string(kOldPathList)}}));
}

TEST_F(FatalEndToEndTest, FileSizeLimitIsADiskFull) {
  constexpr rlim_t kLimit = 64 * 1024;
  put("kovre.cnf", "DATA\\PATHS.LST\r\nAREAS.LST\r\n");
  put("DATA/PATHS.LST", kOldPathList);
  put("AREAS.LST", large_listing().listing);
  expect_report(run_kovre({.file_size = kLimit}), "Disque saturé", "0005:0004",
                "* Open AREAS.LST... Ok!",
                "kovre: cannot write DATA\\PATHS.LST+new: disk full (error 61 at 0005:0004); the "
                "disk is full: free some space and run kovre again");
  expect_old_path_list_back(folder_.work / "DATA");
}

// A disk that fills up while the lines are written out, and one that fills up only when the
// last of them are, as the new list is closed: either way the run ends before the summary.
TEST_F(FatalEndToEndTest, FullDiskEndsTheRunBeforeItsSummary) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const struct {
    const char* what;
    // A disk of its own.
    std::string folder;
    NumberedListing listing;
    std::string_view location;
    std::string_view error_line;
  } kCases[] = {
      {"in the conversion", "DISK", large_listing(), "0005:0004",
       "kovre: cannot write DISK\\PATHS.LST+new: disk full (error 61 at 0005:0004); the disk is "
       "full: free some space and run kovre again"},
      // Fewer lines than the output buffer holds, more than the disk.
      {"at the close", "LAST", numbered_listing(3'000), "0005:0005",
       "kovre: cannot close LAST\\PATHS.LST+new: disk full (error 61 at 0005:0005); the disk is "
       "full: free some space and run kovre again"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!mount_tmpfs(c.folder, "64k")) GTEST_SKIP() << "cannot mount a tmpfs: " << mounts_.error();
    const std::string& folder = c.folder;
    put("kovre.cnf", folder + "\\PATHS.LST\r\nAREAS.LST\r\n");
    put(folder + "/PATHS.LST", kOldPathList);
    put("AREAS.LST", c.listing.listing);
    const Ending ending = run_kovre();
    expect_report(ending, "Disque saturé", c.location, "* Open AREAS.LST... Ok!", c.error_line);
    EXPECT_EQ(ending.output.find("Ok!\n* THE END!"), std::string::npos) << ending.output;
    EXPECT_EQ(ending.output.find("directory..."), std::string::npos) << ending.output;
    expect_old_path_list_back(folder_.work / folder);
  }
}

// The path list is found and measured, but cannot be renamed to its backup.
TEST_F(FatalEndToEndTest, ReadOnlyFileSystemRefusesThePathList) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a read-only tmpfs needs root";
  if (!mount_tmpfs("RO", "64k")) GTEST_SKIP() << "cannot mount a tmpfs: " << mounts_.error();
  put("kovre.cnf", "RO\\PATHS.LST\r\nAREAS.LST\r\n");
  put("RO/PATHS.LST", kOldPathList);
  put("AREAS.LST", testing::listing_record("\\A"));
  if (!remount_read_only("RO")) GTEST_SKIP() << "cannot remount read-only: " << mounts_.error();
  const auto before = snapshot();
  // The lock needs nothing made; the first rename, the path list set aside, is refused.
  expect_report(run_kovre(), "Accès refusé", "0004:0002", "* Open AREAS.LST... Ok!",
                "kovre: cannot rename RO\\PATHS.LST to RO\\PATHS.LST+old: permission denied "
                "(error 70 at 0004:0002)");
  EXPECT_EQ(snapshot(), before);
}

// The run started in a folder on a read-only file system: its files are read there as a
// file's mode would let them be, a missing one is just not found (nothing is made for it), and
// only a change (deleting an empty listing) is refused. The path list is in the folder above.
TEST_F(FatalEndToEndTest, ReadOnlyFileSystemIsReadAndNothingIsMadeOnIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a read-only tmpfs needs root";
  const std::string config = "..\\PATHS.LST,AREAS.LST";
  const std::string listing = testing::listing_record("\\A");
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    int status;
    std::string last_line;
  } kCases[] = {
      {"configuration file and listing", {{"kovre.cnf", config}, {"AREAS.LST", listing}}, 0,
       "* THE END!"},
      {"no listing", {{"kovre.cnf", config}}, 1,
       "* ERROR: listing file not found or access denied!!! (AREAS.LST)"},
      {"no configuration file", {}, 1,
       "* ERROR: config file not found or access denied!!! (KOVRE.CNF)"},
      {"an empty listing", {{"kovre.cnf", config}, {"AREAS.LST", ""}}, 255,
       "Accès refusé dans module KOVRE    à l'adresse 0003:0002"},
  };
  int number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string disk = "RO" + std::to_string(++number);
    if (!mount_tmpfs(disk, "64k")) GTEST_SKIP() << "cannot mount a tmpfs: " << mounts_.error();
    for (const auto& [name, bytes] : c.files) put(fs::path(disk) / name, bytes);
    if (!remount_read_only(disk)) GTEST_SKIP() << "cannot remount read-only: " << mounts_.error();
    fs::remove(folder_.work / "PATHS.LST");
    const Ending ending =
        testing::run_program(folder_.work / disk, folder_.root / "stdout.txt");
    EXPECT_EQ(ending.exit, exited(c.status));
    EXPECT_TRUE(ending.output.ends_with(c.last_line + "\n")) << ending.output;
    EXPECT_EQ(contents("PATHS.LST"), c.status == 0 ? "\\A\r\n" : "");
    EXPECT_EQ(testing::snapshot(folder_.work / disk), c.files);
  }
}

TEST_F(FatalEndToEndTest, NoHandleLeftForThePathList) {
  // Standard input, output and error, and two more: the path list's lock takes one and the
  // listing the other, so the new path list, open beside them, finds none.
  put("kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
  put("PATHS.LST", kOldPathList);
  put("AREAS.LST", testing::listing_record("\\A"));
  expect_report(run_kovre({.open_files = 5}), "Trop de fichiers", "0005:0002",
                "* Backup... (PATHS.LST to PATHS.BAK)",
                "kovre: cannot create PATHS.LST+new: too many files (error 67 at 0005:0002)");
  EXPECT_EQ(contents("PATHS.LST"), kOldPathList);
  EXPECT_FALSE(fs::exists(folder_.work / "PATHS.BAK"));
}

}  // namespace
}  // namespace kovre
