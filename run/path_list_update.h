// The path list's change from the old version to the new one, as one transaction: nothing is
// deleted before the new list has the path list's name, and a run that does not finish, or
// does not even end (killed, a power cut), loses nothing.
//
// The rotation of a full path list, step by step (L the path list, B its backup, A the work
// file set aside, N the new version):
//   an older backup:    B -> A, L -> B;  N written, on the disk;  N -> L;  folder;  A deleted
//   no older backup:    L -> A;          N written, on the disk;  A -> B, N -> L;  folder
// An empty path list stays until N -> L, and is removed just before it (made again, empty,
// should the rename fail); with none, N -> L is all. Until N -> L, put_back() returns every
// name. A killed run leaves A only while a rotation is under way, and what else is there
// tells how far it got: the next run, first thing under the lock, finishes or undoes it
// (finish_killed_run()).
#pragma once

#include <optional>
#include <string>

#include "host/file_system.h"

namespace kovre::run {

class PathListUpdate {
 public:
  // Under the path list's lock, with the path list's name as kovre.cnf writes it.
  PathListUpdate(host::FileSystem& files, std::string path_list);

  // Puts the folder in the state a run that was killed in the middle of a rotation would have
  // reached or left: the list it set aside goes back (or on to the backup), and its older
  // backup is deleted only when its new list had the path list's name. Raises a failure.
  void finish_killed_run();

  // What the new list is written to.
  host::FileName new_version() const { return {path_list_, host::WorkFile::kNewVersion}; }

  // A path list that is there but empty: removed only as the new one takes its name.
  void replace_empty() { empty_path_list_ = true; }

  // Makes the full path list the backup of that name, the older backup (if any) set aside
  // until the commit; a failure is raised, and put_back() then undoes what was done.
  void rotate(const std::string& backup);

  // Makes the old list the backup (if it is not yet), gives the new list, written out and
  // closed (so on the disk), the path list's name, waits until the folder holds that on the
  // disk and then deletes the older backup; a failure is raised.
  void commit();

  // Before the commit: removes the new list (or the empty file a lock made for it), returns
  // every name the rotation moved and waits until the folder holds that on the disk. A step
  // that fails leaves its file where it is and those after it undone, and raises nothing, so
  // the failure that ended the run is the one reported; nothing else is deleted.
  void put_back() noexcept;

 private:
  // How far the rotation got.
  enum class Step { kNone, kListSetAside, kOlderBackupSetAside, kListIsBackup, kEmptyListRemoved };

  host::FileName set_aside() const { return {spelt_path_list_, host::WorkFile::kSetAside}; }

  host::FileSystem& files_;
  const std::string path_list_;
  // The path list's name as the file system spells it, once it is looked up.
  std::string spelt_path_list_;
  host::FileName backup_{std::string()};
  bool empty_path_list_ = false;
  // A holds the older backup, to be deleted once the new list has its name.
  bool older_backup_set_aside_ = false;
  Step step_ = Step::kNone;
  bool committed_ = false;
};

}  // namespace kovre::run
