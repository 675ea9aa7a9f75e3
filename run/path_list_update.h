// The path list's change from the old version to the new one, made so that a run that does
// not finish loses neither: the old list goes to the backup, the new one is written under the
// temporary name and takes the path list's name only once it is whole. Until then, put_back()
// returns the folder to the old list.
#pragma once

#include <string>

#include "host/file_system.h"

namespace kovre::run {

class PathListUpdate {
 public:
  PathListUpdate(host::FileSystem& files, const std::string& path_list);

  // What the new list is written to.
  const std::string& temporary() const { return temporary_; }

  // The old list is now the backup of that name: a put-back renames it back.
  void rotated_to(const std::string& backup);

  // Gives the new list, written out and closed (so on the disk), the path list's name and
  // waits until the folder holds that on the disk too; a failure is raised.
  void commit();

  // Before the commit: removes the new list (or the empty file a lock made for it) and renames
  // the backup the rotation made back to the path list's name, and waits until the folder
  // holds that on the disk. A step that fails leaves its
  // file where it is and raises nothing, so the failure that ended the run is the one
  // reported; nothing else is deleted.
  void put_back() noexcept;

 private:
  host::FileSystem& files_;
  const std::string path_list_;
  const std::string temporary_;
  std::string backup_;
  bool committed_ = false;
};

}  // namespace kovre::run
