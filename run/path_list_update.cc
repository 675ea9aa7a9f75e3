#include "run/path_list_update.h"

#include <utility>

#include "failure/fatal_error.h"
#include "run/backup_name.h"

namespace kovre::run {
namespace {

using failure::Site;
using host::FileName;
using host::WorkFile;

bool exists(host::FileSystem& files, const FileName& name, Site site) {
  return files.measure(name).found_or_raise(site).has_value();
}

}  // namespace

PathListUpdate::PathListUpdate(host::FileSystem& files, std::string path_list)
    : files_(files), path_list_(std::move(path_list)) {}

void PathListUpdate::finish_killed_run() {
  const FileName left(path_list_, WorkFile::kSetAside);
  if (!exists(files_, left, Site::kPathListProbe)) return;
  // The work file was named after the path list as it was spelt, and so was the backup.
  const FileName path_list = FileName::spelt_as_on_disk(files_.spelling(left));
  if (!has_backup_name(path_list.name())) return;
  const FileName backup = FileName::spelt_as_on_disk(backup_file_name(path_list.name()));
  const bool list_there = exists(files_, path_list, Site::kKilledRun);
  const bool backup_there = exists(files_, backup, Site::kKilledRun);
  const auto check = [](failure::ErrorNumber number) { failure::check(Site::kKilledRun, number); };
  if (list_there && backup_there) {
    // The new list had its name: only the older backup was left to delete.
    check(files_.remove(left));
  } else if (backup_there) {
    // Killed while converting: the old list back from the backup, the older backup back.
    check(files_.rename(backup, path_list));
    check(files_.rename(left, backup));
  } else if (list_there) {
    // The older backup set aside, the list not yet moved.
    check(files_.rename(left, backup));
  } else {
    // Killed while converting, with no older backup: the old list back.
    check(files_.rename(left, path_list));
  }
  check(files_.flush_folder(path_list));
}

void PathListUpdate::rotate(const std::string& backup) {
  backup_ = FileName::spelt_as_on_disk(backup);
  spelt_path_list_ = files_.spelling(path_list_);
  if (exists(files_, backup_, Site::kBackupProbe)) {
    // The older backup is deleted once the new list is in place: one that may not be is
    // refused now.
    failure::check(Site::kBackupDelete, files_.removal_refusal(backup_));
    failure::check(Site::kBackupSetAside, files_.rename(backup_, set_aside()));
    step_ = Step::kOlderBackupSetAside;
    failure::check(Site::kBackupRename, files_.rename(path_list_, backup_));
    step_ = Step::kListIsBackup;
    older_backup_set_aside_ = true;
  } else {
    failure::check(Site::kBackupRename, files_.rename(path_list_, set_aside()));
    step_ = Step::kListSetAside;
  }
}

void PathListUpdate::commit() {
  if (empty_path_list_) {
    failure::check(Site::kPathListDelete, files_.remove(path_list_));
    step_ = Step::kEmptyListRemoved;
  }
  // The old list set aside becomes the backup before the new list takes its name, so that a
  // file set aside beside the path list is only ever an older backup: a backup made meanwhile
  // by someone else stops the run here, and the put-back returns the old list.
  if (step_ == Step::kListSetAside) {
    failure::check(Site::kBackupRename, files_.rename(set_aside(), backup_));
    step_ = Step::kListIsBackup;
  }
  failure::check(Site::kPathListRename, files_.rename(new_version(), path_list_));
  committed_ = true;
  failure::check(Site::kFolderFlush, files_.flush_folder(path_list_));
  if (older_backup_set_aside_) failure::check(Site::kBackupDelete, files_.remove(set_aside()));
}

void PathListUpdate::put_back() noexcept {
  if (committed_) return;
  // A step of the put-back that fails is not reported: the run already ends with the error
  // that brought it here, and what stays is what a run killed at that step leaves, which the
  // next run finishes or undoes. So their error numbers are dropped.
  try {
    // The new list may not have been made: then there is nothing to remove.
    static_cast<void>(files_.remove(new_version()));
    const auto undone = [](failure::ErrorNumber number) { return number == failure::kNoError; };
    switch (step_) {
      case Step::kListIsBackup:
        if (undone(files_.rename(backup_, path_list_)) && older_backup_set_aside_) {
          static_cast<void>(files_.rename(set_aside(), backup_));
        }
        break;
      case Step::kOlderBackupSetAside:
        static_cast<void>(files_.rename(set_aside(), backup_));
        break;
      case Step::kListSetAside: static_cast<void>(files_.rename(set_aside(), path_list_)); break;
      case Step::kEmptyListRemoved:
        // It held nothing: an empty file of its name is all it was.
        if (auto made = files_.create_output(path_list_); made.value) {
          static_cast<void>(made.value->close());
        }
        break;
      case Step::kNone: break;
    }
    static_cast<void>(files_.flush_folder(path_list_));
  } catch (...) {
    // Memory ran out on the way: what is left stays, as after a failed step.
  }
}

}  // namespace kovre::run
