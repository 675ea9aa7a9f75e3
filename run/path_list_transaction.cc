#include "run/path_list_transaction.h"

#include <cstdint>
#include <utility>

#include "cp850/cp850.h"
#include "failure/fatal_error.h"
#include "host/interrupt.h"
#include "run/backup_name.h"

namespace kovre::run {
namespace {

using failure::Site;
using host::FileName;
using host::WorkFile;
using State = PathListTransaction::State;

using failure::Operation;

// The file's length, or nothing when it is not there; any other failure is raised.
std::optional<std::uint64_t> length_of(host::FileSystem& files, const FileName& name, Site site) {
  return files.measure(name).found_or_raise(
      site, {Operation::kLookUp, host::written_name(name)});
}

void check_rename(Site site, host::FileSystem& files, const FileName& from, const FileName& to) {
  failure::check(site, files.rename(from, to),
                 {Operation::kRename, host::written_name(from), host::written_name(to)});
}

void check_removal(Site site, host::FileSystem& files, const FileName& name) {
  failure::check(site, files.remove(name), {Operation::kDelete, host::written_name(name)});
}

bool upper_case_equal(const std::string& a, const std::string& b) {
  return cp850::upper(a) == cp850::upper(b);
}

}  // namespace

// The files of one rotation: the path list and its backup as the run names them, and the
// files set aside beside them.
struct PathListTransaction::Names {
  FileName list;
  std::optional<FileName> backup;
  FileName list_set_aside{list.name(), WorkFile::kOldListSetAside};
  FileName backup_set_aside{list.name(), WorkFile::kOlderBackupSetAside};
};

namespace {

struct Rename {
  FileName from;
  FileName to;
  Site site;
};

// The renames that undo a rotation stopped in the state, in order; the folder is flushed
// after each, so the second never reaches the disk before the first.
std::vector<Rename> undoing(State state, const FileName& list, const FileName& backup,
                            const FileName& list_set_aside, const FileName& backup_set_aside) {
  const Rename older_backup_back{backup_set_aside, backup, Site::kOlderBackupPutBack};
  const Rename list_back{backup, list, Site::kListPutBack};
  switch (state) {
    case State::kListSetAside:
      return {{list_set_aside, list, Site::kSetAsideListPutBack}};
    case State::kOlderBackupSetAside: return {older_backup_back};
    case State::kListIsBackup: return {list_back, older_backup_back};
    case State::kSetAsideListIsBackup: return {list_back};
    case State::kUntouched:
    case State::kNewListInPlace: break;
  }
  return {};
}

}  // namespace

PathListTransaction::PathListTransaction(host::FileSystem& files, std::string path_list)
    : files_(files), path_list_(std::move(path_list)) {
  lock_ = files_.lock(path_list_).or_raise(
      Site::kPathListLock, {failure::Operation::kLockFolder, path_list_.name()});
}

PathListTransaction::~PathListTransaction() { put_back(); }

void PathListTransaction::flush(Site site) {
  failure::check(site, files_.flush_folder(path_list_),
                 {failure::Operation::kFlushFolder, path_list_.name()});
}

std::optional<std::vector<std::string>> PathListTransaction::settle_killed_run() {
  // The path list as the files set aside spell it (the list's own first), and its backup.
  const std::string spelt = files_.spelling(
      FileName(files_.spelling({path_list_.name(), WorkFile::kOlderBackupSetAside}),
               WorkFile::kOldListSetAside));
  Names names{FileName::spelt_as_on_disk(spelt), std::nullopt};
  if (has_backup_name(spelt) && !upper_case_equal(backup_file_name(spelt), spelt)) {
    names.backup = FileName::spelt_as_on_disk(backup_file_name(spelt));
  }
  // A rename made as a link and then an unlink, killed between the two, leaves one file with
  // both names: one goes, the one that leaves the state nearer to before the run.
  const bool older_backup_aside =
      files_.measure(names.backup_set_aside).error == failure::kNoError;
  const FileName new_list = new_version();
  std::vector<std::pair<const FileName*, const FileName*>> twins = {
      {&new_list, &names.list}, {&names.list_set_aside, &names.list}};
  if (names.backup) {
    twins.push_back({&*names.backup, &names.list_set_aside});
    twins.push_back({&names.backup_set_aside, &*names.backup});
    if (older_backup_aside) twins.push_back({&*names.backup, &names.list});
  }
  bool removed = false;
  for (const auto& [leaving, kept] : twins) {
    if (files_.same_file(*leaving, *kept)) {
      check_removal(Site::kSecondNameRemove, files_, *leaving);
      removed = true;
    }
  }
  // The rotation after depends on each removal: none may reach the disk after it.
  if (removed) {
    flush(Site::kSecondNameFlush);
    settled_ = true;
  }

  const auto list_aside =
      length_of(files_, names.list_set_aside, Site::kKilledRunListSetAsideProbe);
  const bool backup_aside =
      length_of(files_, names.backup_set_aside, Site::kKilledRunBackupSetAsideProbe).has_value();
  if (!list_aside && !backup_aside) return std::nullopt;
  const bool list = length_of(files_, names.list, Site::kKilledRunListProbe).has_value();
  const bool backup =
      names.backup && length_of(files_, *names.backup, Site::kKilledRunBackupProbe).has_value();

  std::optional<State> state;
  std::optional<WorkFile> leftover;
  if (list_aside && !backup_aside) {
    if (!list) state = State::kListSetAside;
    // Only an empty path list stays set aside once the new list has its name.
    if (list && *list_aside == 0) {
      state = State::kNewListInPlace;
      leftover = WorkFile::kOldListSetAside;
    }
  } else if (backup_aside && !list_aside) {
    if (list && !backup) state = State::kOlderBackupSetAside;
    if (!list && backup) state = State::kListIsBackup;
    if (list && backup) {
      state = State::kNewListInPlace;
      leftover = WorkFile::kOlderBackupSetAside;
    }
  }
  if (!state) {
    // Left as it is: which file is which cannot be told.
    std::vector<std::string> found;
    if (list) found.push_back(names.list.name());
    if (backup) found.push_back(names.backup->name());
    if (list_aside) found.push_back(host::work_file_name(names.list_set_aside));
    if (backup_aside) found.push_back(host::work_file_name(names.backup_set_aside));
    return found;
  }
  settled_ = true;
  if (leftover) {
    check_removal(Site::kKilledRunLeftoverRemove, files_, FileName(names.list.name(), *leftover));
    flush(Site::kKilledRunLeftoverFlush);
    return std::nullopt;
  }
  for (const Rename& step : undoing(*state, names.list, names.backup.value_or(names.list),
                                    names.list_set_aside, names.backup_set_aside)) {
    check_rename(step.site, files_, step.from, step.to);
    flush(Site::kPutBackFlush);
  }
  return std::nullopt;
}

const std::string& PathListTransaction::spelt() {
  if (!spelt_) spelt_ = files_.spelling(path_list_);
  return *spelt_;
}

const FileName& PathListTransaction::backup() {
  if (!backup_) backup_ = FileName::spelt_as_on_disk(backup_file_name(spelt()));
  return *backup_;
}

FileName PathListTransaction::set_aside(WorkFile kind) {
  return {spelt(), kind};
}

void PathListTransaction::rotate(bool empty) {
  if (empty || !length_of(files_, backup(), Site::kBackupProbe)) {
    check_rename(Site::kListSetAside, files_, path_list_, set_aside(WorkFile::kOldListSetAside));
    state_ = State::kListSetAside;
    if (empty) to_delete_ = WorkFile::kOldListSetAside;
    flush(Site::kListSetAsideFlush);
    return;
  }
  // The older backup is deleted once the new list is in place: one that may not be is
  // refused now.
  failure::check(Site::kBackupRemovable, files_.removal_refusal(backup()),
                 {failure::Operation::kDelete, backup().name(), {},
                  failure::Hint::kReadOnlyBackup});
  check_rename(Site::kBackupSetAside, files_, backup(),
               set_aside(WorkFile::kOlderBackupSetAside));
  state_ = State::kOlderBackupSetAside;
  to_delete_ = WorkFile::kOlderBackupSetAside;
  flush(Site::kBackupSetAsideFlush);
  check_rename(Site::kListToBackup, files_, path_list_, backup());
  state_ = State::kListIsBackup;
  flush(Site::kListToBackupFlush);
}

std::unique_ptr<host::OutputFile> PathListTransaction::create_new_version() {
  auto made = files_.create_output(new_version())
                  .or_raise(Site::kPathListCreate,
                            {failure::Operation::kCreate, host::written_name(new_version())});
  made_new_version_ = true;
  return made;
}

void PathListTransaction::commit() {
  // The old list set aside becomes the backup before the new list takes its name, so that
  // the list set aside beside a path list is only ever an empty one: a backup made meanwhile
  // by someone else stops the run here, and the put-back returns the old list.
  if (state_ == State::kListSetAside && !to_delete_) {
    check_rename(Site::kSetAsideListToBackup, files_, set_aside(WorkFile::kOldListSetAside),
                 backup());
    state_ = State::kSetAsideListIsBackup;
    flush(Site::kSetAsideListToBackupFlush);
  }
  // The last moment a signal can stop the run: after this the new list takes its name.
  host::throw_if_interrupted();
  check_rename(Site::kPathListRename, files_, new_version(), path_list_);
  committed_ = true;
  state_ = State::kNewListInPlace;
  flush(Site::kFolderFlush);
  if (to_delete_) {
    check_removal(Site::kLeftoverDelete, files_, set_aside(*to_delete_));
  }
}

void PathListTransaction::put_back() noexcept {
  if (committed_ || !held()) return;
  try {
    // A step that fails leaves its file where it is and those after it undone, and raises
    // nothing, so the failure that ended the run is the one reported.
    if (made_new_version_) static_cast<void>(files_.remove(new_version()));
    if (state_ == State::kUntouched) {
      static_cast<void>(files_.flush_folder(path_list_));
      return;
    }
    const FileName list_set_aside = set_aside(WorkFile::kOldListSetAside);
    const FileName backup_set_aside = set_aside(WorkFile::kOlderBackupSetAside);
    const std::vector<Rename> steps = undoing(state_, path_list_, backup_.value_or(path_list_),
                                              list_set_aside, backup_set_aside);
    for (std::size_t step = 0; step < steps.size(); ++step) {
      if (step > 0 && files_.flush_folder(path_list_) != failure::kNoError) break;
      if (files_.rename(steps[step].from, steps[step].to) != failure::kNoError) break;
    }
    static_cast<void>(files_.flush_folder(path_list_));
  } catch (...) {
    // Memory ran out on the way: what is left stays, as after a failed step.
  }
}

}  // namespace kovre::run
