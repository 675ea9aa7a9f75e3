#include "run/path_list_update.h"

#include "failure/fatal_error.h"

namespace kovre::run {

PathListUpdate::PathListUpdate(host::FileSystem& files, const std::string& path_list)
    : files_(files), path_list_(path_list), temporary_(files.temporary_name(path_list)) {}

void PathListUpdate::rotated_to(const std::string& backup) { backup_ = backup; }

void PathListUpdate::commit() {
  failure::check(failure::Site::kPathListRename, files_.rename(temporary_, path_list_));
  committed_ = true;
  failure::check(failure::Site::kFolderFlush, files_.flush_folder(path_list_));
}

void PathListUpdate::put_back() noexcept {
  if (committed_) return;
  try {
    // The new list may not have been made: then there is nothing to remove.
    files_.remove(temporary_);
    if (!backup_.empty()) files_.rename(backup_, path_list_);
    files_.flush_folder(path_list_);
  } catch (...) {
    // Memory ran out on the way: what is left stays, as after a failed step.
  }
}

}  // namespace kovre::run
