// The path list's change from the old version to the new one, as one transaction owned from
// the lock to its release: nothing is deleted before the new list has the path list's name,
// a run that does not finish puts every name back, and a run that does not even end (killed,
// a power cut) leaves a state the next run settles first thing.
//
// With L the path list, B its backup, L+old the list set aside, L+bak the older backup set
// aside and N the new list (host/file_name.h names them), the folder flushed after each
// rename (F):
//   an older backup:  B -> L+bak, F, L -> B, F;  N written, on the disk;  N -> L, F;
//                     L+bak deleted
//   no older backup:  L -> L+old, F;  N written, on the disk;  L+old -> B, F, N -> L, F
//   an empty list:    L -> L+old, F;  N written, on the disk;  N -> L, F;  L+old deleted
// Each state between two renames is one of State below, told by the names there alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "failure/site.h"
#include "host/file_system.h"

namespace kovre::run {

class PathListTransaction {
 public:
  // How far a rotation got, as the names in the folder show it.
  enum class State {
    // Nothing moved: no file set aside.
    kUntouched,
    // L+old and no L: converting with no older backup, or with an empty path list.
    kListSetAside,
    // L and L+bak, no B: the older backup set aside, the list not yet moved.
    kOlderBackupSetAside,
    // B (the old list) and L+bak, no L: converting, with an older backup.
    kListIsBackup,
    // B (the old list), no L and nothing set aside: the new list about to take its name, with
    // no older backup; to a later run, a folder with a backup and no path list.
    kSetAsideListIsBackup,
    // L (the new list), and L+bak or an empty L+old left to delete.
    kNewListInPlace,
  };

  // Takes the lock of the path list (named as kovre.cnf writes it); a lock that cannot be had
  // raises, and one held by another run leaves held() false. Nothing else is looked up.
  PathListTransaction(host::FileSystem& files, std::string path_list);
  // Puts every name back unless the new list has its name, then releases the lock.
  ~PathListTransaction();
  PathListTransaction(const PathListTransaction&) = delete;
  PathListTransaction& operator=(const PathListTransaction&) = delete;

  bool held() const { return lock_ != nullptr; }

  // Settles what a killed run left: finishes or undoes its rotation. A state that fits no row
  // of the table is left as it is, and the names of its files (as written, work files by their
  // names on disk) are returned; nothing when there was nothing to settle or it is settled.
  // A step that fails raises, and leaves a state of the table.
  std::optional<std::vector<std::string>> settle_killed_run();
  // Whether settle_killed_run() found a killed run's files and settled them.
  bool settled_killed_run() const { return settled_; }

  const host::FileName& path_list() const { return path_list_; }
  // The backup's name, made once from the path list's as spelt on disk; raises 5 for a path
  // list too short to have one.
  const host::FileName& backup();
  // What the new list is written to.
  host::FileName new_version() const { return {path_list_.name(), host::WorkFile::kNewVersion}; }
  // Creates the new list, which a put-back removes; raises. One a killed run left is never
  // removed but by the host's creation of this run's in its place.
  std::unique_ptr<host::OutputFile> create_new_version();

  // Sets the path list aside: a full one becomes the backup (the older backup set aside), an
  // empty one is kept aside until the commit. Raises; the destructor then puts back.
  void rotate(bool empty);

  // Gives the new list, written out and closed (so on the disk), the path list's name, once
  // the old list is the backup; a signal that came before is the interrupt the run ends with,
  // and nothing is named. Then the folder is flushed and what was set aside to delete goes.
  // Raises; a failure after the rename leaves kNewListInPlace, settled by the next run.
  void commit();

 private:
  struct Names;
  // The path list's name as the file system spells it, looked up once: the backup and the
  // files set aside are named after it.
  const std::string& spelt();
  host::FileName set_aside(host::WorkFile kind);
  void put_back() noexcept;
  void flush(failure::Site site);

  host::FileSystem& files_;
  const host::FileName path_list_;
  std::optional<std::string> spelt_;
  std::optional<host::FileName> backup_;
  // The lock goes last, once every name is back or the new list in place.
  std::unique_ptr<host::Lock> lock_;
  State state_ = State::kUntouched;
  // What the commit deletes once the new list has its name, if anything.
  std::optional<host::WorkFile> to_delete_;
  bool made_new_version_ = false;
  bool committed_ = false;
  bool settled_ = false;
};

}  // namespace kovre::run
