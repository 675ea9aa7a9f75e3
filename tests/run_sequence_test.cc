#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expect_fatal.h"
#include "fake_file_system.h"
#include "host/interrupt.h"
#include "listing_fixture.h"
#include "quiet_console.h"
#include "run/banner.h"

namespace kovre::run {
namespace {

using failure::Site;
using testing::Call;
using testing::CursorPosition;
using testing::FakeFileSystem;
using testing::QuietConsole;

constexpr const char* kConfig = "KOVRE.CNF";
constexpr const char* kPathList = "C:\\DATA\\PATHS.LST";
constexpr const char* kBackup = "C:\\DATA\\PATHS.BAK";
constexpr const char* kListing = "C:\\DATA\\AREAS.LST";
constexpr const char* kOldPathList = "C:\\OLD\\X\r\n";
constexpr const char* kNewPathList = "C:\\FILES\\A\r\nC:\\FILES\\B\r\nC:\\FILES\\C\r\n";

// The first row after the banner.
constexpr int kFirstMessageRow = 11;

// The typical run: a configuration file in lower case, a listing of three records and a path
// list to keep.
class RunSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    files.files[kConfig] = "c:\\data\\paths.lst\r\nc:\\data\\areas.lst\r\n";
    files.files[kListing] = testing::listing_of({"C:\\FILES\\A", "C:\\FILES\\B", "C:\\FILES\\C"});
    files.files[kPathList] = kOldPathList;
  }

  int run() { return run::rebuild_path_list(screen.console, files).status; }

  std::vector<std::string> rows_from(int first, int last) const {
    std::vector<std::string> rows;
    for (int row = first; row <= last; ++row) rows.push_back(screen.text(row));
    return rows;
  }

  bool logged(const std::string& prefix) const {
    return std::any_of(files.log.begin(), files.log.end(),
                       [&](const std::string& entry) { return entry.starts_with(prefix); });
  }

  // The path list has been neither deleted nor renamed nor rewritten.
  void expect_untouched(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(files.exists(name)) << name;
    EXPECT_EQ(files.file(name), bytes) << name;
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "remove " + name), 0) << name;
    EXPECT_FALSE(logged("rename " + name + " ")) << name;
    EXPECT_FALSE(logged("create_output")) << name;
  }

  FakeFileSystem files;
  QuietConsole screen;
};

TEST_F(RunSequence, ShowsTheBannerInBrightWhiteThenWritesInLightGrey) {
  ASSERT_EQ(run(), kNormalEnd);
  for (std::size_t i = 0; i < kBannerLines; ++i) {
    const std::string& line = banner()[i];
    EXPECT_EQ(screen.text(static_cast<int>(i) + 1), testing::without_trailing_blanks(line));
  }
  EXPECT_EQ(screen.screen.row(1)[17].colour, console::kBrightWhite);
  EXPECT_EQ(screen.screen.row(9)[0].colour, console::kBrightWhite);
  EXPECT_EQ(screen.screen.row(kFirstMessageRow)[0].colour, console::kLightGrey);
  EXPECT_EQ(screen.screen.colour(), console::kLightGrey);
}

TEST_F(RunSequence, ATypicalRunRotatesThePathListAndConvertsTheListing) {
  ASSERT_EQ(run(), kNormalEnd);
  EXPECT_EQ(rows_from(kFirstMessageRow, kFirstMessageRow + 5),
            (std::vector<std::string>{
                "* Open config file... Ok!",
                "* Open C:\\DATA\\AREAS.LST... Ok!",
                "* Backup... (C:\\DATA\\PATHS.LST to C:\\DATA\\PATHS.BAK)",
                "* 3 directory... Ok!",
                "* THE END!",
                "",
            }));
  EXPECT_EQ(screen.cursor(), (CursorPosition{kFirstMessageRow + 5, 1}));
  EXPECT_TRUE(screen.display.beeps.empty());

  EXPECT_EQ(files.file(kBackup), kOldPathList);
  EXPECT_EQ(files.file(kPathList), kNewPathList);
  EXPECT_EQ(files.files.size(), 4u);
  EXPECT_TRUE(files.open_outputs.empty());
  // The orders that keep the old list safe, and the names as the file system gets them: as
  // written, the backup's spelt like the path list the file system found. Other calls may
  // come between these in any order.
  const std::vector<std::string> contract = {
      "lock c:\\data\\paths.lst",
      "rename c:\\data\\paths.lst C:\\DATA\\PATHS.LST+old",
      "create_output C:\\DATA\\PATHS.LST+new",
      "close C:\\DATA\\PATHS.LST+new",
      "rename C:\\DATA\\PATHS.LST+new c:\\data\\paths.lst",
      "flush_folder c:\\data\\paths.lst",
      "unlock c:\\data\\paths.lst",
  };
  auto at = files.log.begin();
  for (const std::string& call : contract) {
    at = std::find(at, files.log.end(), call);
    ASSERT_NE(at, files.log.end()) << call << " missing, or out of order";
  }
  EXPECT_EQ(files.log.back(), contract.back());
  // The rotated list becomes the backup before the new list takes its place.
  const auto position = [&](const std::string& call) {
    return std::find(files.log.begin(), files.log.end(), call) - files.log.begin();
  };
  EXPECT_LT(position("rename C:\\DATA\\PATHS.LST+old C:\\DATA\\PATHS.BAK"),
            position("rename C:\\DATA\\PATHS.LST+new c:\\data\\paths.lst"));
  EXPECT_LT(position("open_input c:\\data\\areas.lst"), position(contract.back()));
}

TEST_F(RunSequence, NamesAreUsedAndShownUpperCased) {
  files.files[kConfig] = "\"c:\\data\\r\x82sum\x82.lst\",c:\\data\\areas.lst";
  files.files["C:\\DATA\\R\x90SUM\x90.LST"] = kOldPathList;
  ASSERT_EQ(run(), kNormalEnd);
  EXPECT_EQ(screen.text(kFirstMessageRow + 2),
            "* Backup... (C:\\DATA\\R\x90SUM\x90.LST to C:\\DATA\\R\x90SUM\x90.BAK)");
  EXPECT_EQ(files.file("C:\\DATA\\R\x90SUM\x90.BAK"), kOldPathList);
  EXPECT_EQ(files.file("C:\\DATA\\R\x90SUM\x90.LST"), kNewPathList);
}

// Files are created under the names kovre.cnf writes, existing ones found by any case and kept
// under their own spelling; the screen shows every name upper-cased.
TEST_F(RunSequence, NamesAreGivenToTheFileSystemAsWritten) {
  const std::string old_backup = "\\OLDER\r\n";
  const struct {
    const char* what;
    std::map<std::string, std::string> before;
    // The file names afterwards, with the path list's and the backup's contents.
    std::map<std::string, std::string> after;
  } cases[] = {
      {"no path list", {}, {{"paths.lst", kNewPathList}}},
      {"a path list as written", {{"paths.lst", kOldPathList}},
       {{"paths.lst", kNewPathList}, {"paths.bak", kOldPathList}}},
      {"a path list in capitals", {{"PATHS.LST", kOldPathList}},
       {{"PATHS.LST", kNewPathList}, {"PATHS.BAK", kOldPathList}}},
      {"an old backup in capitals", {{"paths.lst", kOldPathList}, {"PATHS.BAK", old_backup}},
       {{"paths.lst", kNewPathList}, {"PATHS.BAK", kOldPathList}}},
  };
  for (const auto& item : cases) {
    FakeFileSystem fresh;
    fresh.files = item.before;
    fresh.files["kovre.cnf"] = "paths.lst,areas.lst";
    fresh.files["AREAS.LST"] = files.files[kListing];
    QuietConsole fresh_screen;
    ASSERT_EQ(run::rebuild_path_list(fresh_screen.console, fresh).status, kNormalEnd) << item.what;
    auto expected = item.after;
    expected["kovre.cnf"] = "paths.lst,areas.lst";
    expected["AREAS.LST"] = files.files[kListing];
    EXPECT_EQ(fresh.files, expected) << item.what;
    EXPECT_EQ(fresh_screen.text(kFirstMessageRow + 1), "* Open AREAS.LST... Ok!");
    if (item.after.size() == 2) {
      EXPECT_EQ(fresh_screen.text(kFirstMessageRow + 2), "* Backup... (PATHS.LST to PATHS.BAK)")
          << item.what;
    }
  }
}

TEST_F(RunSequence, AnOldBackupIsReplacedWithoutAMessage) {
  files.files[kBackup] = "C:\\OLDER\r\n";
  ASSERT_EQ(run(), kNormalEnd);
  EXPECT_EQ(files.file(kBackup), kOldPathList);
  EXPECT_EQ(screen.text(kFirstMessageRow + 3), "* 3 directory... Ok!");
}

// What the rotation does with the path list, by what it holds and by its name: only a full
// path list not named like its own backup becomes the backup; an empty one is deleted and made
// anew; a full one named like its backup is left alone and the run takes the error exit.
TEST_F(RunSequence, ThePathListByItsContentsAndName) {
  const std::string converted[] = {"* 3 directory... Ok!", "* THE END!"};
  const struct {
    const char* what;
    const char* config;
    const char* path_list;
    std::optional<std::string> contents;
    int status;
    std::vector<std::string> rows;
    // Each name's contents afterwards; nothing for a file that is not there.
    std::map<std::string, std::optional<std::string>> after;
  } cases[] = {
      {"missing", "c:\\data\\paths.lst,c:\\data\\areas.lst", kPathList, std::nullopt, kNormalEnd,
       {converted[0], converted[1]}, {{kPathList, kNewPathList}, {kBackup, std::nullopt}}},
      {"empty", "c:\\data\\paths.lst,c:\\data\\areas.lst", kPathList, "", kNormalEnd,
       {converted[0], converted[1]}, {{kPathList, kNewPathList}, {kBackup, std::nullopt}}},
      {"full, named like its backup", "c:\\data\\paths.bak,c:\\data\\areas.lst", kBackup,
       kOldPathList, kErrorExit,
       {"* ERROR: path list name ends in BAK!!! (C:\\DATA\\PATHS.BAK)", ""},
       {{kBackup, kOldPathList}}},
      {"empty, named like its backup", "c:\\data\\paths.bak,c:\\data\\areas.lst", kBackup, "",
       kNormalEnd, {converted[0], converted[1]}, {{kBackup, kNewPathList}}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    FakeFileSystem fresh;
    fresh.files[kConfig] = item.config;
    fresh.files[kListing] = files.files[kListing];
    if (item.contents) fresh.files[item.path_list] = *item.contents;
    QuietConsole fresh_screen;
    ASSERT_EQ(run::rebuild_path_list(fresh_screen.console, fresh).status, item.status);
    for (std::size_t i = 0; i < item.rows.size(); ++i) {
      EXPECT_EQ(fresh_screen.text(kFirstMessageRow + 2 + static_cast<int>(i)), item.rows[i]);
    }
    for (const auto& [name, contents] : item.after) {
      EXPECT_EQ(fresh.exists(name), contents.has_value()) << name;
      if (contents) {
        EXPECT_EQ(fresh.file(name), *contents) << name;
      }
    }
    const auto logged = [&](const std::string& prefix) {
      return std::any_of(fresh.log.begin(), fresh.log.end(),
                         [&](const std::string& entry) { return entry.starts_with(prefix); });
    };
    if (item.status == kErrorExit) {
      // A beep, the message, a beep; nothing deleted, renamed or written (the put-back's
      // removal of a new list finds none).
      const std::string_view config = item.config;
      const std::string path_list(config.substr(0, config.find(',')));
      const std::string temporary =
          fresh.logged(host::FileName(path_list, host::WorkFile::kNewVersion));
      std::erase(fresh.log, "remove " + temporary);
      EXPECT_EQ(fresh_screen.display.beeps,
                (std::vector<CursorPosition>{{kFirstMessageRow + 2, 1}, {kFirstMessageRow + 3, 1}}));
      EXPECT_EQ(fresh_screen.cursor(), (CursorPosition{kFirstMessageRow + 3, 1}));
      EXPECT_FALSE(logged("remove ") || logged("rename ") || logged("create_output"));
    } else {
      EXPECT_TRUE(fresh_screen.display.beeps.empty());
      // An empty file is set aside before the new one is written, and deleted once the new
      // one has its name; a missing one is not made.
      EXPECT_EQ(logged("remove " + std::string(item.path_list) + "+old"),
                item.contents.has_value());
    }
  }
}

// The error exit: a beep, the message, a beep, exit status 1.
void expect_error_exit(const QuietConsole& screen, CursorPosition first_beep, int message_row,
                       const std::string& message) {
  EXPECT_EQ(screen.text(message_row), message);
  EXPECT_EQ(screen.display.beeps,
            (std::vector<CursorPosition>{first_beep, CursorPosition{message_row + 1, 1}}));
  EXPECT_EQ(screen.cursor(), (CursorPosition{message_row + 1, 1}));
}

TEST_F(RunSequence, AMissingOrEmptyConfigFileIsReportedAndLeavesNothingBehind) {
  for (const bool empty_file : {true, false}) {
    FakeFileSystem fresh;
    if (empty_file) fresh.files[kConfig] = "";
    QuietConsole fresh_screen;
    ASSERT_EQ(run::rebuild_path_list(fresh_screen.console, fresh).status, kErrorExit);
    // The message does not fit behind the open line, so it starts the next one.
    EXPECT_EQ(fresh_screen.text(kFirstMessageRow), "* Open config file...");
    expect_error_exit(fresh_screen, {kFirstMessageRow, 23}, kFirstMessageRow + 1,
                      "* ERROR: config file not found or access denied!!! (KOVRE.CNF)");
    EXPECT_TRUE(fresh.files.empty());
    // A missing file is not made by its probe, so only an empty one is deleted.
    std::vector<std::string> calls = {"measure kovre.cnf"};
    if (empty_file) calls.push_back("remove kovre.cnf");
    EXPECT_EQ(fresh.log, calls);
  }
}

TEST_F(RunSequence, AMissingOrEmptyListingIsReportedAndThePathListLeftAlone) {
  struct Case {
    const char* config;
    const char* listing;
    bool empty_file;
    // The open line and the message; one row when the message fits behind the open line.
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"c:\\data\\paths.lst\r\nc:\\data\\areas.lst", kListing, false,
       {"* Open C:\\DATA\\AREAS.LST...",
        "* ERROR: listing file not found or access denied!!! (C:\\DATA\\AREAS.LST)"}},
      {"c:\\data\\paths.lst\r\nc:\\data\\areas.lst", kListing, true,
       {"* Open C:\\DATA\\AREAS.LST...",
        "* ERROR: listing file not found or access denied!!! (C:\\DATA\\AREAS.LST)"}},
      {"c:\\data\\paths.lst,a.lst", "A.LST", false,
       {"* Open A.LST... * ERROR: listing file not found or access denied!!! (A.LST)"}},
  };
  for (const Case& item : cases) {
    FakeFileSystem fresh;
    fresh.files[kConfig] = item.config;
    fresh.files[kPathList] = kOldPathList;
    if (item.empty_file) fresh.files[item.listing] = "";
    QuietConsole fresh_screen;
    ASSERT_EQ(run::rebuild_path_list(fresh_screen.console, fresh).status, kErrorExit) << item.listing;
    const int last = kFirstMessageRow + static_cast<int>(item.rows.size());
    std::vector<std::string> rows;
    for (int row = kFirstMessageRow + 1; row <= last; ++row) rows.push_back(fresh_screen.text(row));
    EXPECT_EQ(rows, item.rows);
    const int open_line_end = static_cast<int>(std::string("* Open ... ").size() +
                                               std::string(item.listing).size()) + 1;
    EXPECT_EQ(fresh_screen.display.beeps,
              (std::vector<CursorPosition>{{kFirstMessageRow + 1, open_line_end}, {last + 1, 1}}));
    EXPECT_FALSE(fresh.exists(item.listing));
    EXPECT_EQ(fresh.file(kPathList), kOldPathList);
    EXPECT_EQ(fresh.files.size(), 2u);
  }
}

// With no path list, or an empty one, the rotation neither deletes nor renames anything, so a
// listing that is the path list's backup is converted like any other.
TEST_F(RunSequence, AListingThatIsTheBackupOfNoPathListIsConverted) {
  const std::string config = "c:\\data\\paths.lst,c:\\data\\paths.bak";
  const std::string listing = files.files[kListing];
  for (const bool empty_path_list : {false, true}) {
    SCOPED_TRACE(empty_path_list ? "an empty path list" : "no path list");
    FakeFileSystem fresh;
    fresh.files = {{kConfig, config}, {kBackup, listing}};
    if (empty_path_list) fresh.files[kPathList] = "";
    QuietConsole fresh_screen;
    ASSERT_EQ(run::rebuild_path_list(fresh_screen.console, fresh).status, kNormalEnd);
    EXPECT_EQ(fresh.files.size(), 3u);
    EXPECT_EQ(fresh.file(kBackup), listing);
    EXPECT_EQ(fresh.file(kPathList), kNewPathList);
  }
}

TEST_F(RunSequence, AListingThatIsThePathListOrItsBackupStopsTheRunBeforeTheRotation) {
  struct Case {
    const char* config;
    // Another name of the listing, if any.
    const char* alias;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"c:\\data\\areas.lst,c:\\data\\areas.lst", nullptr,
       "* ERROR: listing file is the path list!!! (C:\\DATA\\AREAS.LST)"},
      {"c:\\data\\paths.lst,c:\\data\\areas.lst", kPathList,
       "* ERROR: listing file is the path list!!! (C:\\DATA\\AREAS.LST)"},
      {"c:\\data\\paths.lst,c:\\data\\paths.bak", nullptr,
       "* ERROR: listing file is the path list backup!!! (C:\\DATA\\PATHS.BAK)"},
      {"c:\\data\\paths.lst,c:\\data\\areas.lst", kBackup,
       "* ERROR: listing file is the path list backup!!! (C:\\DATA\\AREAS.LST)"},
  };
  for (const Case& item : cases) {
    FakeFileSystem fresh;
    fresh.files[kConfig] = item.config;
    fresh.files[kListing] = files.files[kListing];
    fresh.files[kBackup] = files.files[kListing];
    fresh.files[kPathList] = kOldPathList;
    if (item.alias != nullptr) {
      fresh.files.erase(item.alias);
      fresh.aliases[item.alias] = kListing;
    }
    const auto before = fresh.files;
    QuietConsole fresh_screen;
    ASSERT_EQ(run::rebuild_path_list(fresh_screen.console, fresh).status, kErrorExit) << item.config;
    expect_error_exit(fresh_screen, {kFirstMessageRow + 2, 1}, kFirstMessageRow + 2,
                      item.message);
    EXPECT_EQ(fresh.files, before) << item.config;
    EXPECT_FALSE(fresh.log.back().starts_with("measure")) << item.config;
  }
}

TEST_F(RunSequence, AFullPathListWithANameTooShortForABackupRaises5) {
  files.files[kConfig] = "ab\r\nc:\\data\\areas.lst\r\n";
  files.files["AB"] = kOldPathList;
  testing::expect_fatal([&] { run(); }, failure::error::kIllegalFunctionCall, Site::kBackupName);
  expect_untouched("AB", kOldPathList);
}

TEST_F(RunSequence, AnEmptyPathListWithAShortNameNeedsNoBackup) {
  files.files[kConfig] = "ab\r\nc:\\data\\areas.lst\r\n";
  ASSERT_EQ(run(), kNormalEnd);
  EXPECT_EQ(files.file("AB"), kNewPathList);
}

TEST_F(RunSequence, ARenameRefusedBecauseTheBackupCameBackRaises58) {
  files.files[kBackup] = "C:\\OLDER\r\n";
  files.before = [this](const std::string& call) {
    if (call.starts_with("rename c:\\data\\paths.lst ")) {
      files.files[kBackup] = "C:\\SOMEONE\\ELSE\r\n";
    }
  };
  testing::expect_fatal([&] { run(); }, failure::error::kFileAlreadyExists, Site::kListToBackup);
  EXPECT_EQ(files.file(kPathList), kOldPathList);
}

// With no older backup, a backup made by someone else while the run converts keeps the old
// list from becoming the backup: the run fails before the new list is named, the old list goes
// back, and the other file is left alone.
TEST_F(RunSequence, ABackupMadeWhileConvertingIsLeftAndTheOldListPutBack) {
  const std::string intruder = "C:\\SOMEONE\\ELSE\r\n";
  files.before = [&](const std::string& call) {
    if (call.starts_with("create_output")) files.files[kBackup] = intruder;
  };
  testing::expect_fatal([&] { run(); }, failure::error::kFileAlreadyExists,
                        Site::kSetAsideListToBackup);
  EXPECT_EQ(files.file(kPathList), kOldPathList);
  EXPECT_EQ(files.file(kBackup), intruder);
  EXPECT_EQ(files.files.size(), 4u);
}

// Another run holds the path list: nothing is renamed or deleted, nor the lock released.
TEST_F(RunSequence, APathListInUseByAnotherRunIsLeftAlone) {
  files.files[kBackup] = "C:\\OLDER\r\n";
  files.locked_elsewhere.insert("c:\\data\\paths.lst");
  const auto before = files.files;
  ASSERT_EQ(run(), kErrorExit);
  expect_error_exit(screen, {kFirstMessageRow + 2, 1}, kFirstMessageRow + 2,
                    "* ERROR: path list in use by another run!!! (C:\\DATA\\PATHS.LST)");
  EXPECT_EQ(files.files, before);
  EXPECT_EQ(files.log.back(), "lock c:\\data\\paths.lst");
}

// Lines held in a buffer fail only as the new list is closed: before the summary, so that no
// "Ok!" is shown for a run that fails.
TEST_F(RunSequence, AFailedCloseEndsTheRunBeforeTheSummary) {
  files.fail("close C:\\DATA\\PATHS.LST+new", failure::error::kDiskFull);
  testing::expect_fatal([&] { run(); }, failure::error::kDiskFull, Site::kPathListClose);
  EXPECT_EQ(screen.text(kFirstMessageRow + 3), "* C:\\FILES\\C");
  EXPECT_EQ(screen.text(kFirstMessageRow + 4), "");
  EXPECT_EQ(files.file(kPathList), kOldPathList);
}

// Each way a run can end after the checks, and what it found: the folder holds exactly what
// it held before the run, the older backup and an empty path list included.
TEST_F(RunSequence, ARunThatFailsAfterTheChecksPutsEveryNameBack) {
  struct Ending {
    const char* what;
    std::function<void(FakeFileSystem&)> bring_about;
    // With no path list, whether the ending comes before the new list has its name.
    bool with_no_path_list = true;
  };
  // The calls of those log entries fail; a folder whose run makes none of them is not one
  // that ending can come to.
  const auto failing = [](std::vector<std::string> calls, failure::ErrorNumber number) {
    return [=](FakeFileSystem& fake) {
      for (const std::string& call : calls) fake.fail(call, number);
    };
  };
  namespace error = failure::error;
  const std::string new_list = "C:\\DATA\\PATHS.LST+new";
  const std::vector<Ending> endings = {
      {"listing not opened", failing({"open_input c:\\data\\areas.lst"}, error::kFileNotFound)},
      {"new list not made", failing({"create_output " + new_list}, error::kDiskFull)},
      {"listing not read", failing({"read c:\\data\\areas.lst"}, error::kDeviceIoError)},
      {"line not written",
       [](FakeFileSystem& fake) { fake.room = std::string_view("C:\\FILES\\A\r\n").size(); }},
      {"new list not closed", failing({"close " + new_list}, error::kDeviceIoError)},
      {"new list not renamed",
       failing({"rename " + new_list + " c:\\data\\paths.lst"}, error::kDeviceIoError)},
      // Whichever the run makes first: the path list or the older backup set aside, or with
      // neither, the new list's rename.
      {"first rename refused",
       failing({"rename c:\\data\\paths.lst C:\\DATA\\PATHS.LST+old",
                "rename C:\\DATA\\PATHS.BAK C:\\DATA\\PATHS.LST+bak",
                "rename " + new_list + " c:\\data\\paths.lst"},
               error::kPermissionDenied)},
      // With no path list the first flush is the one after the new list has its name.
      {"the folder not flushed after the first rename",
       failing({"flush_folder c:\\data\\paths.lst"}, error::kDeviceIoError), false},
      {"interrupted in the conversion",
       [](FakeFileSystem& fake) {
         fake.before = [](const std::string& call) {
           if (call.starts_with("create_output")) host::detail::pending_signal = SIGTERM;
         };
       }},
  };
  const struct {
    const char* what;
    // The path list and the backup before the run; nullptr for none.
    const char* path_list;
    const char* backup;
  } kFolders[] = {
      {"a path list and an older backup", kOldPathList, "C:\\OLDER\r\n"},
      {"a path list", kOldPathList, nullptr},
      {"an empty path list and a backup", "", "C:\\OLDER\r\n"},
      {"no path list", nullptr, nullptr},
  };
  for (const Ending& ending : endings) {
    for (const auto& folder : kFolders) {
      if (folder.path_list == nullptr && !ending.with_no_path_list) continue;
      SCOPED_TRACE(std::string(ending.what) + ", " + folder.what);
      FakeFileSystem fresh;
      fresh.files[kConfig] = files.files[kConfig];
      fresh.files[kListing] = files.files[kListing];
      if (folder.path_list != nullptr) fresh.files[kPathList] = folder.path_list;
      if (folder.backup != nullptr) fresh.files[kBackup] = folder.backup;
      const std::map<std::string, std::string> before = fresh.files;
      ending.bring_about(fresh);
      QuietConsole fresh_screen;
      try {
        run::rebuild_path_list(fresh_screen.console, fresh);
        ADD_FAILURE() << "the run ended well";
      } catch (const failure::FatalError&) {
      } catch (const host::Interrupted& interrupted) {
        EXPECT_EQ(interrupted.signal, SIGTERM);
      }
      host::detail::pending_signal = 0;
      EXPECT_EQ(fresh.files, before);
      EXPECT_TRUE(fresh.open_outputs.empty());
      // Another run waits until the folder is as it was, and on the disk.
      EXPECT_EQ(fresh.log.back(), "unlock c:\\data\\paths.lst");
      EXPECT_EQ(fresh.log.end()[-2], "flush_folder c:\\data\\paths.lst");
      EXPECT_EQ(fresh_screen.text(kFirstMessageRow + 4), "");
    }
  }
}

// Once the new list has its name, a failure still ends the run fatally, without the summary,
// and leaves the new list in place, the old one its backup and the older backup set aside:
// the state the next run finishes, which it does.
TEST_F(RunSequence, AFailureAfterTheNewListHasItsNameLeavesItInPlaceForTheNextRun) {
  const std::string older = "C:\\OLDER\r\n";
  const struct {
    const char* call;
    Site site;
  } kCalls[] = {
      {"flush_folder c:\\data\\paths.lst", Site::kFolderFlush},
      {"remove C:\\DATA\\PATHS.LST+bak", Site::kLeftoverDelete},
  };
  for (const auto& call : kCalls) {
    SCOPED_TRACE(call.call);
    FakeFileSystem fresh;
    fresh.files = files.files;
    fresh.files[kBackup] = older;
    // Only the call after the new list's rename fails.
    bool renamed = false;
    fresh.before = [&](const std::string& entry) {
      if (entry == "rename C:\\DATA\\PATHS.LST+new c:\\data\\paths.lst") renamed = true;
      if (renamed && entry == call.call) fresh.fail(call.call, failure::error::kDeviceIoError);
    };
    QuietConsole fresh_screen;
    testing::expect_fatal([&] { run::rebuild_path_list(fresh_screen.console, fresh); },
                          failure::error::kDeviceIoError, call.site);
    EXPECT_EQ(fresh_screen.text(kFirstMessageRow + 3), "* C:\\FILES\\C");
    EXPECT_EQ(fresh.file(kPathList), kNewPathList);
    EXPECT_EQ(fresh.file(kBackup), kOldPathList);
    EXPECT_EQ(fresh.file("C:\\DATA\\PATHS.LST+bak"), older);

    FakeFileSystem next;
    next.files = fresh.files;
    QuietConsole next_screen;
    ASSERT_EQ(run::rebuild_path_list(next_screen.console, next).status, kNormalEnd);
    EXPECT_EQ(next.files.size(), 4u);
    EXPECT_EQ(next.file(kBackup), kNewPathList);
  }
}

// The steps of a rotation that replaces an older backup, each failing: every name goes back.
TEST_F(RunSequence, ARotationThatFailsAtAnyStepPutsEveryNameBack) {
  files.files[kBackup] = "C:\\OLDER\r\n";
  const std::map<std::string, std::string> before = files.files;
  const struct {
    const char* call;
    Site site;
  } kSteps[] = {
      {"removal_refusal C:\\DATA\\PATHS.BAK", Site::kBackupRemovable},
      {"rename C:\\DATA\\PATHS.BAK C:\\DATA\\PATHS.LST+bak", Site::kBackupSetAside},
      {"flush_folder c:\\data\\paths.lst", Site::kBackupSetAsideFlush},
      {"rename c:\\data\\paths.lst C:\\DATA\\PATHS.BAK", Site::kListToBackup},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.call);
    FakeFileSystem fresh;
    fresh.files = before;
    fresh.fail(step.call, failure::error::kPathFileAccessError);
    QuietConsole fresh_screen;
    testing::expect_fatal([&] { run::rebuild_path_list(fresh_screen.console, fresh); },
                          failure::error::kPathFileAccessError, step.site);
    EXPECT_EQ(fresh.files, before);
  }
}

// A put-back that cannot be made whole leaves the files it could not move where they are; the
// failure reported is the one that ended the run.
TEST_F(RunSequence, APutBackThatFailsLeavesWhatItCannotMoveAndReportsTheFirstFailure) {
  const std::string kNew = "C:\\DATA\\PATHS.LST+new";
  // With no older backup, the old list is set aside until the commit.
  const std::string kSetAside = "C:\\DATA\\PATHS.LST+old";
  const std::string kRenameBack = "rename " + kSetAside + " c:\\data\\paths.lst";
  const std::string kIntruder = "C:\\SOMEONE\\ELSE\r\n";
  const struct {
    const char* what;
    std::function<void(FakeFileSystem&)> bring_about;
    // Every file afterwards but the configuration file and the listing.
    std::map<std::string, std::string> left;
  } kCases[] = {
      {"new list not removed",
       [&](FakeFileSystem& fake) {
         fake.fail("remove " + kNew, failure::error::kPathFileAccessError);
       },
       {{kPathList, kOldPathList}, {kNew, "C:\\FILES\\A\r\n"}}},
      {"backup not renamed back",
       [&](FakeFileSystem& fake) { fake.fail(kRenameBack, failure::error::kPermissionDenied); },
       {{kSetAside, kOldPathList}}},
      {"neither",
       [&](FakeFileSystem& fake) {
         fake.fail("remove " + kNew, failure::error::kDeviceIoError);
         fake.fail(kRenameBack, failure::error::kDeviceIoError);
       },
       {{kSetAside, kOldPathList}, {kNew, "C:\\FILES\\A\r\n"}}},
      {"a path list made meanwhile",
       [&](FakeFileSystem& fake) {
         fake.before = [&](const std::string& call) {
           if (call.starts_with("remove " + kNew)) fake.files[kPathList] = kIntruder;
         };
       },
       {{kSetAside, kOldPathList}, {kPathList, kIntruder}}},
      {"old list gone meanwhile",
       [&](FakeFileSystem& fake) {
         fake.before = [&](const std::string& call) {
           if (call.starts_with("remove " + kNew)) fake.files.erase(kSetAside);
         };
       },
       {}},
  };
  for (const auto& item : kCases) {
    SCOPED_TRACE(item.what);
    FakeFileSystem fresh;
    fresh.files = files.files;
    // The disk takes the first line only.
    fresh.room = std::string_view("C:\\FILES\\A\r\n").size();
    item.bring_about(fresh);
    QuietConsole fresh_screen;
    testing::expect_fatal([&] { run::rebuild_path_list(fresh_screen.console, fresh); },
                          failure::error::kDiskFull, Site::kPathListWrite);
    fresh.files.erase(kConfig);
    fresh.files.erase(kListing);
    EXPECT_EQ(fresh.files, item.left);
  }
}

// Each call that can fail, picked by its log entry, raises its number at its own site. The
// folder is the typical run's, with a file added or left empty where the call needs one.
TEST_F(RunSequence, EveryFailureRaisesItsNumberAtItsSite) {
  namespace error = failure::error;
  struct Case {
    Site site;
    std::string call;
    failure::ErrorNumber number;
    // Files there beside the typical run's, with their bytes.
    std::map<std::string, std::string> added = {};
  };
  const std::string older = "C:\\OLDER\r\n";
  const std::map<std::string, std::string> with_backup = {{kBackup, older}};
  const std::map<std::string, std::string> empty_list = {{kPathList, ""}};
  const std::string set_aside = "C:\\DATA\\PATHS.LST+old";
  const std::string backup_aside = "C:\\DATA\\PATHS.LST+bak";
  const std::vector<Case> cases = {
      {Site::kConfigProbe, "measure kovre.cnf", error::kPathNotFound},
      {Site::kConfigDelete, "remove kovre.cnf", error::kPathFileAccessError, {{kConfig, ""}}},
      {Site::kConfigOpen, "open_input kovre.cnf", error::kPermissionDenied},
      {Site::kConfigRead, "read kovre.cnf", error::kDeviceIoError},
      {Site::kListingProbe, "measure c:\\data\\areas.lst", error::kBadFileName},
      {Site::kListingDelete, "remove c:\\data\\areas.lst", error::kPathFileAccessError,
       {{kListing, ""}}},
      {Site::kPathListLock, "lock c:\\data\\paths.lst", error::kDiskFull},
      // What a killed run left, looked for first.
      {Site::kKilledRunListSetAsideProbe, "measure " + set_aside, error::kDeviceIoError},
      {Site::kKilledRunBackupSetAsideProbe, "measure " + backup_aside, error::kDeviceIoError},
      {Site::kKilledRunListProbe, "measure C:\\DATA\\PATHS.LST", error::kDiskNotReady,
       {{backup_aside, older}}},
      {Site::kKilledRunBackupProbe, "measure C:\\DATA\\PATHS.BAK", error::kDiskNotReady,
       {{backup_aside, older}}},
      {Site::kKilledRunLeftoverRemove, "remove " + backup_aside, error::kDeviceIoError,
       {{backup_aside, older}, {kBackup, older}}},
      {Site::kOlderBackupPutBack, "rename " + backup_aside + " C:\\DATA\\PATHS.BAK",
       error::kDeviceIoError, {{backup_aside, older}}},
      {Site::kPutBackFlush, "flush_folder c:\\data\\paths.lst", error::kDeviceIoError,
       {{backup_aside, older}}},
      {Site::kPathListProbe, "measure c:\\data\\paths.lst", error::kDiskNotReady},
      {Site::kListSetAside, "rename c:\\data\\paths.lst " + set_aside, error::kDiskFull},
      {Site::kListSetAside, "rename c:\\data\\paths.lst " + set_aside, error::kDiskFull,
       empty_list},
      {Site::kListSetAsideFlush, "flush_folder c:\\data\\paths.lst", error::kDeviceIoError},
      {Site::kBackupProbe, "measure C:\\DATA\\PATHS.BAK", error::kPathFileAccessError},
      {Site::kBackupRemovable, "removal_refusal C:\\DATA\\PATHS.BAK", error::kPathFileAccessError,
       with_backup},
      {Site::kBackupSetAside, "rename C:\\DATA\\PATHS.BAK " + backup_aside, error::kDiskFull,
       with_backup},
      {Site::kBackupSetAsideFlush, "flush_folder c:\\data\\paths.lst", error::kDeviceIoError,
       with_backup},
      {Site::kListToBackup, "rename c:\\data\\paths.lst C:\\DATA\\PATHS.BAK",
       error::kRenameAcrossDisks, with_backup},
      {Site::kListingOpen, "open_input c:\\data\\areas.lst", error::kTooManyFiles},
      {Site::kPathListCreate, "create_output C:\\DATA\\PATHS.LST+new", error::kDiskFull},
      {Site::kListingRead, "read c:\\data\\areas.lst", error::kDiskMediaError},
      {Site::kPathListWrite, "write C:\\DATA\\PATHS.LST+new", error::kDeviceFault},
      {Site::kPathListClose, "close C:\\DATA\\PATHS.LST+new", error::kDiskFull},
      {Site::kSetAsideListToBackup, "rename " + set_aside + " C:\\DATA\\PATHS.BAK",
       error::kDeviceIoError},
      {Site::kPathListRename, "rename C:\\DATA\\PATHS.LST+new c:\\data\\paths.lst",
       error::kFileAlreadyExists},
      {Site::kLeftoverDelete, "remove " + backup_aside, error::kDeviceIoError, with_backup},
      {Site::kLeftoverDelete, "remove " + set_aside, error::kDeviceIoError, empty_list},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.call);
    FakeFileSystem fresh;
    fresh.files = files.files;
    for (const auto& [name, bytes] : item.added) fresh.files[name] = bytes;
    fresh.fail(item.call, item.number);
    QuietConsole fresh_screen;
    testing::expect_fatal([&] { run::rebuild_path_list(fresh_screen.console, fresh); }, item.number,
                          item.site, std::to_string(static_cast<std::uint32_t>(item.site)));
  }
}

// The folder flushes of a rotation, each after its rename, picked by what came just before.
TEST_F(RunSequence, EachRenameIsFollowedByAFolderFlushThatRaisesAtItsSite) {
  files.files[kBackup] = "C:\\OLDER\r\n";
  ASSERT_EQ(run(), kNormalEnd);
  std::vector<std::string> renames;
  for (std::size_t at = 0; at < files.log.size(); ++at) {
    if (!files.log[at].starts_with("rename ")) continue;
    renames.push_back(files.log[at]);
    ASSERT_LT(at + 1, files.log.size());
    EXPECT_EQ(files.log[at + 1], "flush_folder c:\\data\\paths.lst") << files.log[at];
  }
  EXPECT_EQ(renames.size(), 3u);
}

TEST_F(RunSequence, AConfigFileWithoutTwoItemsRaises62) {
  const struct {
    const char* config;
    Site site;
  } cases[] = {
      {"c:\\data\\paths.lst\r\n", Site::kConfigSecondItem},
      {"c:\\data\\paths.lst\nc:\\data\\areas.lst\n", Site::kConfigSecondItem},
      {"   \x1A" "c:\\data\\paths.lst", Site::kConfigFirstItem},
  };
  for (const auto& item : cases) {
    files.files[kConfig] = item.config;
    testing::expect_fatal([&] { run(); }, failure::error::kInputPastEnd, item.site, item.config);
    EXPECT_EQ(files.file(kConfig), item.config);
  }
}

}  // namespace
}  // namespace kovre::run
