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
    // Names that are another name of a file in `left`: the first name, then this one.
    std::vector<std::pair<std::string, std::string>> links;
    // The backup after the next run.
    std::string backup;
  } kStates[] = {
      {"killed before the rotation",
       {{"paths.lst", kOldList}, {"paths.bak", kOlderBackup}, {"PATHS.LST+new", ""}}, {},
       kOldList},
      {"the older backup set aside",
       {{"paths.lst", kOldList}, {"paths.lst+bak", kOlderBackup}, {"PATHS.LST+new", ""}}, {},
       kOldList},
      {"the list the backup, the new one cut short",
       {{"paths.bak", kOldList}, {"paths.lst+bak", kOlderBackup}, {"PATHS.LST+new", kCutShort}},
       {}, kOldList},
      {"the new list in place, the older backup not yet deleted",
       {{"paths.lst", kNewList}, {"paths.bak", kOldList}, {"paths.lst+bak", kOlderBackup}}, {},
       kNewList},
      {"no older backup: the list set aside, the new one cut short",
       {{"paths.lst+old", kOldList}, {"PATHS.LST+new", kCutShort}}, {}, kOldList},
      // Whatever else is there: the list set aside goes back to a name that is free.
      {"the list set aside, and a backup another program put back meanwhile",
       {{"paths.lst+old", kOldList}, {"paths.bak", kOlderBackup}}, {}, kOldList},
      {"an empty path list set aside, the new one cut short",
       {{"paths.lst+old", ""}, {"paths.bak", kOlderBackup}, {"PATHS.LST+new", kCutShort}}, {},
       kOlderBackup},
      {"the new list in place, the empty list set aside not yet deleted",
       {{"paths.lst", kNewList}, {"paths.lst+old", ""}, {"paths.bak", kOlderBackup}}, {},
       kNewList},
      // A rename made as a link and then an unlink, killed between the two.
      {"the older backup half set aside",
       {{"paths.lst", kOldList}, {"paths.bak", kOlderBackup}}, {{"paths.bak", "paths.lst+bak"}},
       kOldList},
      {"the list half moved to the backup",
       {{"paths.lst", kOldList}, {"paths.lst+bak", kOlderBackup}}, {{"paths.lst", "paths.bak"}},
       kOldList},
      {"the list half set aside",
       {{"paths.lst", kOldList}}, {{"paths.lst", "paths.lst+old"}}, kOldList},
      {"the list set aside half made the backup",
       {{"paths.lst+old", kOldList}, {"PATHS.LST+new", kNewList}},
       {{"paths.lst+old", "paths.bak"}}, kOldList},
      {"the new list half in place",
       {{"paths.lst", kNewList}, {"paths.bak", kOldList}, {"paths.lst+bak", kOlderBackup}},
       {{"paths.lst", "PATHS.LST+new"}}, kNewList},
  };
  const std::string listing = listing_of({"\\NEXT"});
  for (const auto& state : kStates) {
    SCOPED_TRACE(state.what);
    FakeFileSystem files;
    files.files = state.left;
    files.files["KOVRE.CNF"] = kConfig;
    files.files["AREAS.LST"] = listing;
    for (const auto& [existing, name] : state.links) files.link(existing, name);
    QuietConsole screen;
    ASSERT_EQ(run::rebuild_path_list(screen.console, files).status, run::kNormalEnd);
    EXPECT_EQ(files.files, (Folder{{"KOVRE.CNF", kConfig},
                                   {"AREAS.LST", listing},
                                   {"paths.lst", "\\NEXT\r\n"},
                                   {"paths.bak", state.backup}}));
    // The screen of a run after a finished one (or, with an empty path list back, after a
    // run that found it so), and first the line that says a killed run's files were settled,
    // where there were any.
    const bool settles = state.what != std::string_view("killed before the rotation");
    int row = 13;
    if (settles) {
      EXPECT_EQ(screen.text(row++), run::kSettledLine);
    }
    if (state.backup != kOlderBackup) {
      EXPECT_EQ(screen.text(row++), "* Backup... (PATHS.LST to PATHS.BAK)");
    }
    EXPECT_EQ(screen.text(row), "* 1 directory... Ok!");
    EXPECT_EQ(screen.text(row + 1), "* THE END!");
  }
}

// The list a killed run set aside goes back under the name it had on disk, and the run goes on
// as in the folder it came from: the list found by kovre.cnf's name in any case, the backup
// named after the list as it is spelt on disk, its folder's spelling included.
TEST(KilledRotationTest, AListPutBackIsTheListTheRunWouldHaveFound) {
  const struct {
    const char* config;
    Folder left;
    Folder untouched;
  } kCases[] = {
      {"sub\\x1,AREAS.LST", {{"SUB\\x1+old", kOldList}}, {{"SUB\\x1", kOldList}}},
      {"X.BAK,AREAS.LST", {{"X.Bak+old", ""}}, {{"X.Bak", ""}}},
      {"PATHS.LST,AREAS.LST", {{"Paths.Lst+old", kOldList}, {"PATHS.BAK", kOlderBackup}},
       {{"Paths.Lst", kOldList}, {"PATHS.BAK", kOlderBackup}}},
  };
  const std::string listing = listing_of({"\\NEXT"});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.config);
    Folder after[2];
    int at = 0;
    for (const Folder& start : {c.left, c.untouched}) {
      FakeFileSystem files;
      files.files = start;
      files.files["KOVRE.CNF"] = c.config;
      files.files["AREAS.LST"] = listing;
      QuietConsole screen;
      ASSERT_EQ(run::rebuild_path_list(screen.console, files).status, run::kNormalEnd);
      after[at++] = files.files;
    }
    EXPECT_EQ(after[0], after[1]);
  }
}

// A state no row of the table fits is left as it is, and the run ends with the error exit that
// names its files: which of them is the last whole list cannot be told.
TEST(KilledRotationTest, AStateThatFitsNoRowIsLeftAsItIs) {
  const struct {
    const char* what;
    Folder left;
    const char* names;
  } kStates[] = {
      {"the path list and a full list set aside",
       {{"paths.lst", kNewList}, {"paths.lst+old", kOldList}},
       "PATHS.LST PATHS.LST+OLD"},
      {"both set aside", {{"paths.lst+old", kOldList}, {"paths.lst+bak", kOlderBackup}},
       "PATHS.LST+OLD PATHS.LST+BAK"},
      {"the older backup set aside alone", {{"paths.lst+bak", kOlderBackup}}, "PATHS.LST+BAK"},
  };
  for (const auto& state : kStates) {
    SCOPED_TRACE(state.what);
    FakeFileSystem files;
    files.files = state.left;
    files.files["KOVRE.CNF"] = kConfig;
    files.files["AREAS.LST"] = listing_of({"\\NEXT"});
    const Folder before = files.files;
    QuietConsole screen;
    ASSERT_EQ(run::rebuild_path_list(screen.console, files).status, run::kErrorExit);
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(screen.text(13), std::string("* ERROR: files of a killed run left as found!!! (") +
                                   state.names + ")");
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
  ASSERT_EQ(run::rebuild_path_list(screen.console, files).status, run::kNormalEnd);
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
                       {"paths.lst+bak", kOlderBackup},
                       {"PATHS.LST+new", kCutShort},
                       {"KOVRE.CNF", kConfig},
                       {"AREAS.LST", listing_of({"\\NEXT"})}};
  const struct {
    const char* call;
    failure::Site site;
  } kSteps[] = {
      {"rename paths.bak paths.lst", failure::Site::kListPutBack},
      {"flush_folder PATHS.LST", failure::Site::kPutBackFlush},
      {"rename paths.lst+bak paths.bak", failure::Site::kOlderBackupPutBack},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.call);
    FakeFileSystem files;
    files.files = left;
    files.fail(step.call, failure::error::kDeviceIoError);
    QuietConsole screen;
    testing::expect_fatal([&] { run::rebuild_path_list(screen.console, files); },
                          failure::error::kDeviceIoError, step.site);
    FakeFileSystem after;
    after.files = files.files;
    QuietConsole next;
    ASSERT_EQ(run::rebuild_path_list(next.console, after).status, run::kNormalEnd);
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
                 {"paths.lst+bak", kOlderBackup}};
  files.locked_elsewhere.insert("PATHS.LST");
  const Folder before = files.files;
  QuietConsole screen;
  ASSERT_EQ(run::rebuild_path_list(screen.console, files).status, run::kErrorExit);
  EXPECT_EQ(files.files, before);
}

}  // namespace
}  // namespace kovre::testing
