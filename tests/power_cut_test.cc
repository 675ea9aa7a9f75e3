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

// How the disk under the run renames and what it keeps of what was not flushed.
struct DiskModel {
  const char* what;
  Persistence persistence;
  bool rename_by_link;
};

const DiskModel kModels[] = {
    {"changes kept in order", Persistence::kInOrder, false},
    {"any changes kept", Persistence::kAnySubset, false},
    {"any changes kept, renames made as a link and an unlink", Persistence::kAnySubset, true},
};

// Runs the program on the disk, cutting the power before the call numbered `cut` (from 1);
// returns what the disk could hold then, or nothing when the run ended first.
std::optional<std::vector<Disk>> cut_power(const Disk& disk, const DiskModel& model, int cut) {
  FakeFileSystem files;
  files.put(disk);
  files.rename_by_link = model.rename_by_link;
  int calls = 0;
  std::optional<std::vector<Disk>> left;
  files.before = [&](const std::string&) {
    if (left || ++calls < cut) return;
    left = files.after_power_cut(model.persistence);
    throw PowerCut{};
  };
  QuietConsole console;
  try {
    run::rebuild_path_list(console.console, files);
  } catch (const PowerCut&) {
  }
  return left;
}

// Every disk a power cut at any call of a run on `disk` could leave.
std::vector<Disk> cuts_of(const Disk& disk, const DiskModel& model) {
  std::vector<Disk> disks;
  for (int cut = 1;; ++cut) {
    std::optional<std::vector<Disk>> left = cut_power(disk, model, cut);
    if (!left) break;
    disks.insert(disks.end(), left->begin(), left->end());
  }
  return disks;
}

// The last whole list is never lost nor cut short, whatever a cut leaves; and the next run, of
// another listing, leaves what a run after a finished one would, even when the power is cut
// again while it settles what the first left.
TEST(PowerCutTest, TheLastWholeListOutlivesACutAtEveryStepAndTheNextRunSettlesIt) {
  for (const DiskModel& model : kModels) {
    for (const Start& start : kStarts) {
      SCOPED_TRACE(std::string(model.what) + ", " + start.what);
      const std::vector<Disk> left = cuts_of({folder_of(start, "\\NEW"), {}}, model);
      // Every call of a whole run was cut before once.
      EXPECT_GT(left.size(), 8u);
      for (const Disk& disk : left) {
        SCOPED_TRACE(::testing::PrintToString(disk.files));
        // The path list's name holds a whole list, or none.
        const std::optional<std::string> path_list = at(disk.files, "PATHS.LST");
        const bool committed = path_list == kNewList;
        if (path_list && !committed) {
          EXPECT_EQ(path_list, start.path_list);
        }
        // The last whole list is somewhere whole: under its name, the backup's, or set aside.
        if (!committed && start.path_list && !start.path_list->empty()) {
          EXPECT_TRUE(at(disk.files, "PATHS.LST") == kOldList ||
                      at(disk.files, "PATHS.BAK") == kOldList ||
                      at(disk.files, "PATHS.LST+old") == kOldList);
        }
        Folder expected = {{"KOVRE.CNF", kConfig},
                           {"AREAS.LST", listing_of({"\\NEXT"})},
                           {"PATHS.LST", kNextList}};
        if (committed) {
          expected["PATHS.BAK"] = kNewList;
        } else if (start.path_list && !start.path_list->empty()) {
          expected["PATHS.BAK"] = kOldList;
        } else if (start.backup) {
          expected["PATHS.BAK"] = *start.backup;
        }
        Disk next = disk;
        next.files["AREAS.LST"] = listing_of({"\\NEXT"});
        // The next run, whole.
        FakeFileSystem whole;
        whole.put(next);
        int calls = 0;
        int calls_before_conversion = 0;
        whole.before = [&](const std::string& call) {
          ++calls;
          if (call.starts_with("create_output") && calls_before_conversion == 0) {
            calls_before_conversion = calls;
          }
        };
        QuietConsole console;
        ASSERT_EQ(run::rebuild_path_list(console.console, whole).status, run::kNormalEnd);
        EXPECT_EQ(whole.files, expected);
        // The next run cut in turn before each of its calls until its new list is made (while
        // it settles what the first left, and rotates): the run after it ends as after a
        // finished one, with the next list or the list it would have kept as the backup.
        for (int cut = 1; cut <= calls_before_conversion; ++cut) {
          const std::optional<std::vector<Disk>> again = cut_power(next, model, cut);
          ASSERT_TRUE(again);
          for (const Disk& then : *again) {
            FakeFileSystem files;
            files.put(then);
            QuietConsole after;
            ASSERT_EQ(run::rebuild_path_list(after.console, files).status, run::kNormalEnd)
                << "cut again before call " << cut << ": "
                << ::testing::PrintToString(then.files);
            EXPECT_EQ(files.files, expected) << "cut again before call " << cut;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kovre::testing
