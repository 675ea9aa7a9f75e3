// A power cut at any step of a run, on a disk that keeps only what was flushed (the fake file
// system's model), and what the next run makes of what is left: the last whole list is never
// lost nor cut short, and the next run finishes or undoes the rotation before its own.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "failure/fatal_error.h"
#include "fake_file_system.h"
#include "listing_fixture.h"
#include "quiet_console.h"
#include "run/run_sequence.h"

namespace kovre::testing {
namespace {

const std::string kConfig = "PATHS.LST,AREAS.LST";
const std::string kOldList = "\\OLD\r\n";
const std::string kOlderBackup = "\\OLDER\r\n";
const std::string kNewList = "\\NEW\r\n";
const std::string kNextList = "\\NEXT\r\n";

struct PowerCut {};

struct Start {
  const char* what;
  std::optional<std::string> path_list;
  std::optional<std::string> backup;
};

const Start kStarts[] = {
    {"a path list and an older backup", kOldList, kOlderBackup},
    {"a path list", kOldList, std::nullopt},
    {"an empty path list and a backup", "", kOlderBackup},
    {"no path list", std::nullopt, std::nullopt},
};

Folder folder_of(const Start& start, const std::string& listing_path) {
  Folder folder = {{"KOVRE.CNF", kConfig}, {"AREAS.LST", listing_of({listing_path})}};
  if (start.path_list) folder["PATHS.LST"] = *start.path_list;
  if (start.backup) folder["PATHS.BAK"] = *start.backup;
  return folder;
}

std::optional<std::string> at(const Folder& folder, const std::string& name) {
  const auto found = folder.find(name);
  return found == folder.end() ? std::nullopt : std::optional(found->second);
}

// Runs the program on the files, cutting the power before the call numbered `cut` (from 1);
// returns what the disk could hold then, or nothing when the run ended first.
std::optional<std::vector<Folder>> cut_power(const Folder& files, int cut) {
  FakeFileSystem disk;
  disk.files = files;
  int calls = 0;
  std::optional<std::vector<Folder>> left;
  disk.before = [&](const std::string&) {
    if (left || ++calls < cut) return;
    left = disk.after_power_cut();
    throw PowerCut{};
  };
  QuietConsole console;
  try {
    run::rebuild_path_list(console.console, disk);
  } catch (const PowerCut&) {
  }
  return left;
}

TEST(PowerCutTest, TheLastWholeListOutlivesACutAtEveryStepAndTheNextRunSettlesIt) {
  for (const Start& start : kStarts) {
    const Folder before = folder_of(start, "\\NEW");
    int cuts = 0;
    for (int cut = 1;; ++cut) {
      const std::optional<std::vector<Folder>> left = cut_power(before, cut);
      if (!left) break;
      ++cuts;
      for (const Folder& disk : *left) {
        SCOPED_TRACE(std::string(start.what) + ", cut before call " + std::to_string(cut));
        // The path list's name holds a whole list, or none.
        const std::optional<std::string> path_list = at(disk, "PATHS.LST");
        const bool committed = path_list == kNewList;
        if (path_list && !committed) {
          EXPECT_EQ(path_list, start.path_list);
        }
        // The last whole list is somewhere whole: under its name, the backup's, or set aside.
        if (!committed && start.path_list && !start.path_list->empty()) {
          EXPECT_TRUE(at(disk, "PATHS.LST") == kOldList || at(disk, "PATHS.BAK") == kOldList ||
                      at(disk, "PATHS.LST+old") == kOldList);
        }

        // The next run, of another listing, leaves what a run after a finished one would.
        FakeFileSystem next;
        next.files = disk;
        next.files["AREAS.LST"] = listing_of({"\\NEXT"});
        QuietConsole console;
        ASSERT_EQ(run::rebuild_path_list(console.console, next), run::kNormalEnd);
        Folder expected = {{"KOVRE.CNF", kConfig},
                           {"AREAS.LST", next.files["AREAS.LST"]},
                           {"PATHS.LST", kNextList}};
        if (committed) {
          expected["PATHS.BAK"] = kNewList;
        } else if (start.path_list && !start.path_list->empty()) {
          expected["PATHS.BAK"] = kOldList;
        } else if (start.backup) {
          expected["PATHS.BAK"] = *start.backup;
        }
        EXPECT_EQ(next.files, expected);
      }
    }
    // Every call of a whole run was cut before once.
    EXPECT_GT(cuts, 8) << start.what;
  }
}

}  // namespace
}  // namespace kovre::testing
