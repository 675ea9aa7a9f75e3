// Files that change between two calls of the run, as when another process deletes a file
// after its probe or makes the backup again between its delete and the rename. A real race
// cannot be timed in a test, so the fake file system makes the change at that very moment.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "failure/fatal_error.h"
#include "fake_file_system.h"
#include "listing_fixture.h"
#include "quiet_console.h"
#include "run/run_sequence.h"

namespace kovre::testing {
namespace {

namespace error = failure::error;
using failure::Site;

using Files = std::map<std::string, std::string>;

const std::string kConfig = "PATHS.LST\r\nAREAS.LST\r\n";
const std::string kListing = listing_record("\\A");
const std::string kOldPathList = "\\OLD\r\n";
const std::string kOlderBackup = "\\OLDER\r\n";
const std::string kIntruder = "\\OTHER\r\n";

struct Race {
  const char* what;
  // The call before which the file changes.
  std::string_view call;
  std::function<void(Files&)> change;
  ErrorNumber number;
  Site site;
  // Every file afterwards, with its bytes.
  Files left;
};

TEST(FileRaceTest, ChangeBetweenTwoCallsIsFatal) {
  const Race kRaces[] = {
      {"configuration file gone after its probe", "open_input kovre.cnf",
       [](Files& files) { files.erase("KOVRE.CNF"); }, error::kFileNotFound, Site::kConfigOpen,
       {{"AREAS.LST", kListing}, {"PATHS.BAK", kOlderBackup}, {"PATHS.LST", kOldPathList}}},
      // After the rotation, every name is put back.
      {"listing gone after its probe", "open_input AREAS.LST",
       [](Files& files) { files.erase("AREAS.LST"); }, error::kFileNotFound, Site::kListingOpen,
       {{"KOVRE.CNF", kConfig}, {"PATHS.BAK", kOlderBackup}, {"PATHS.LST", kOldPathList}}},
      {"old backup gone between its probe and its setting aside", "rename PATHS.BAK PATHS.LST+bak",
       [](Files& files) { files.erase("PATHS.BAK"); }, error::kFileNotFound,
       Site::kBackupSetAside,
       {{"AREAS.LST", kListing}, {"KOVRE.CNF", kConfig}, {"PATHS.LST", kOldPathList}}},
      {"path list gone before its rename", "rename PATHS.LST PATHS.BAK",
       [](Files& files) { files.erase("PATHS.LST"); }, error::kFileNotFound,
       Site::kListToBackup,
       {{"AREAS.LST", kListing}, {"KOVRE.CNF", kConfig}, {"PATHS.BAK", kOlderBackup}}},
      // The refused rename neither replaces the new backup nor loses the path list; the older
      // backup stays set aside, as the intruder has its name.
      {"backup made again before the rename", "rename PATHS.LST PATHS.BAK",
       [](Files& files) { files["PATHS.BAK"] = kIntruder; }, error::kFileAlreadyExists,
       Site::kListToBackup,
       {{"AREAS.LST", kListing},
        {"KOVRE.CNF", kConfig},
        {"PATHS.BAK", kIntruder},
        {"PATHS.LST", kOldPathList},
        {"PATHS.LST+bak", kOlderBackup}}},
      // The new list gives way to the intruder, and the put-back leaves the backup as it is.
      {"path list made again before the new list takes its name", "rename PATHS.LST+new PATHS.LST",
       [](Files& files) { files["PATHS.LST"] = kIntruder; }, error::kFileAlreadyExists,
       Site::kPathListRename,
       {{"AREAS.LST", kListing},
        {"KOVRE.CNF", kConfig},
        {"PATHS.BAK", kOldPathList},
        {"PATHS.LST", kIntruder},
        {"PATHS.LST+bak", kOlderBackup}}},
  };
  for (const Race& race : kRaces) {
    SCOPED_TRACE(race.what);
    FakeFileSystem files;
    // A folder a run has been in before: the rotation replaces the older backup.
    files.files = {{"KOVRE.CNF", kConfig},
                   {"PATHS.LST", kOldPathList},
                   {"PATHS.BAK", kOlderBackup},
                   {"AREAS.LST", kListing}};
    bool changed = false;
    files.before = [&](const std::string& call) {
      if (changed || call != race.call) return;
      race.change(files.files);
      changed = true;
    };
    QuietConsole console;
    try {
      run::rebuild_path_list(console.console, files);
      ADD_FAILURE() << "the run ended without an error";
    } catch (const failure::FatalError& raised) {
      EXPECT_EQ(raised.number, race.number);
      EXPECT_EQ(raised.site, race.site);
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(files.files, race.left);
  }
}

}  // namespace
}  // namespace kovre::testing
