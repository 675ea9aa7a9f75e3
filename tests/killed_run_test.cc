// What a run killed at each step of its rotation leaves, and the next run: first thing under
// the lock it finishes or undoes that rotation, says nothing of it, and then runs as after a
// finished run, the files keeping the spelling they have on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect_fatal.h"
#include "fake_file_system.h"
#include "listing_fixture.h"
#include "quiet_console.h"
#include "run/run_sequence.h"

namespace kovre::testing {
namespace {

// kovre.cnf spells the path list otherwise than the disk does.
const std::string kConfig = "PATHS.LST,AREAS.LST";
const std::string kOlderBackup = "\\OLDER\r\n";
const std::string kOldList = "\\OLD\r\n";
const std::string kCutShort = "\\NE";
const std::string kNewList = "\\NEW\r\n";

TEST(KilledRotationTest, TheNextRunFinishesOrUndoesTheRotationFirst) {
  const struct {
    const char* what;
    // The folder the killed run left, but kovre.cnf and the listing.
    Folder left;
    // The backup after the next run.
    std::string backup;
  } kStates[] = {
      {"killed before the rotation",
       {{"paths.lst", kOldList}, {"paths.bak", kOlderBackup}, {"PATHS.LST+new", ""}},
       kOldList},
      {"the older backup set aside",
       {{"paths.lst", kOldList}, {"paths.lst+old", kOlderBackup}, {"PATHS.LST+new", ""}},
       kOldList},
      {"the list the backup, the new one cut short",
       {{"paths.bak", kOldList}, {"paths.lst+old", kOlderBackup}, {"PATHS.LST+new", kCutShort}},
       kOldList},
      {"the new list in place, the older backup not yet deleted",
       {{"paths.lst", kNewList}, {"paths.bak", kOldList}, {"paths.lst+old", kOlderBackup}},
       kNewList},
      {"no older backup: the list set aside, the new one cut short",
       {{"paths.lst+old", kOldList}, {"PATHS.LST+new", kCutShort}},
       kOldList},
      {"the path list and a file set aside, no backup: what was set aside is the backup",
       {{"paths.lst", kNewList}, {"paths.lst+old", kOldList}},
       kNewList},
  };
  const std::string listing = listing_of({"\\NEXT"});
  for (const auto& state : kStates) {
    SCOPED_TRACE(state.what);
    FakeFileSystem files;
    files.files = state.left;
    files.files["KOVRE.CNF"] = kConfig;
    files.files["AREAS.LST"] = listing;
    QuietConsole screen;
    ASSERT_EQ(run::rebuild_path_list(screen.console, files), run::kNormalEnd);
    EXPECT_EQ(files.files, (Folder{{"KOVRE.CNF", kConfig},
                                   {"AREAS.LST", listing},
                                   {"paths.lst", "\\NEXT\r\n"},
                                   {"paths.bak", state.backup}}));
    // The screen of a run after a finished one.
    EXPECT_EQ(screen.text(13), "* Backup... (PATHS.LST to PATHS.BAK)");
    EXPECT_EQ(screen.text(14), "* 1 directory... Ok!");
    EXPECT_EQ(screen.text(15), "* THE END!");
  }
}

// Killed between the last two renames of a rotation with no older backup: the old list is the
// backup and no file is set aside, as after a run in a folder without a path list; the next
// run has none to rotate, and its new list takes kovre.cnf's spelling (the old one was only in
// the name the list no longer had).
TEST(KilledRotationTest, KilledJustBeforeTheNewListIsNamedTheBackupStays) {
  FakeFileSystem files;
  const std::string listing = listing_of({"\\NEXT"});
  files.files = {{"paths.bak", kOldList}, {"PATHS.LST+new", kNewList},
                 {"KOVRE.CNF", kConfig},  {"AREAS.LST", listing}};
  QuietConsole screen;
  ASSERT_EQ(run::rebuild_path_list(screen.console, files), run::kNormalEnd);
  EXPECT_EQ(files.files, (Folder{{"KOVRE.CNF", kConfig},
                                 {"AREAS.LST", listing},
                                 {"PATHS.LST", "\\NEXT\r\n"},
                                 {"paths.bak", kOldList}}));
  EXPECT_EQ(screen.text(13), "* 1 directory... Ok!");
}

// A put-back of a killed run's rotation that fails part way is fatal before anything else is
// touched, and leaves a state the run after it takes up in its turn.
TEST(KilledRotationTest, AFinishThatFailsIsTakenUpByTheRunAfter) {
  const Folder left = {{"paths.bak", kOldList},
                       {"paths.lst+old", kOlderBackup},
                       {"PATHS.LST+new", kCutShort},
                       {"KOVRE.CNF", kConfig},
                       {"AREAS.LST", listing_of({"\\NEXT"})}};
  for (const int failing : {1, 2}) {
    SCOPED_TRACE(failing);
    FakeFileSystem files;
    files.files = left;
    files.fail(Call::kRename, failing, failure::error::kDeviceIoError);
    QuietConsole screen;
    testing::expect_fatal([&] { run::rebuild_path_list(screen.console, files); },
                          failure::error::kDeviceIoError, failure::Site::kKilledRun);
    EXPECT_FALSE(files.exists("PATHS.LST+new"));
    FakeFileSystem after;
    after.files = files.files;
    QuietConsole next;
    ASSERT_EQ(run::rebuild_path_list(next.console, after), run::kNormalEnd);
    EXPECT_EQ(after.files, (Folder{{"KOVRE.CNF", kConfig},
                                   {"AREAS.LST", left.at("AREAS.LST")},
                                   {"paths.lst", "\\NEXT\r\n"},
                                   {"paths.bak", kOldList}}));
  }
}

// What was set aside goes back only under the lock: a run that finds the path list in use
// touches nothing another run is working on.
TEST(KilledRotationTest, AWorkFileOfARunUnderWayIsLeftToIt) {
  FakeFileSystem files;
  files.files = {{"KOVRE.CNF", kConfig},
                 {"AREAS.LST", listing_of({"\\NEXT"})},
                 {"paths.bak", kOldList},
                 {"paths.lst+old", kOlderBackup}};
  files.locked_elsewhere.insert("PATHS.LST");
  const Folder before = files.files;
  QuietConsole screen;
  ASSERT_EQ(run::rebuild_path_list(screen.console, files), run::kErrorExit);
  EXPECT_EQ(files.files, before);
}

}  // namespace
}  // namespace kovre::testing
