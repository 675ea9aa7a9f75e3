// A file system in memory for tests: files by name, the calls made, and any call made to fail
// with a chosen error number (the Nth remove fails with 75) or preceded by a hook that
// changes the files between two calls. Otherwise it answers as the hosts do (the contract in
// file_system_contract_test.cc holds it to that): names checked as a host checks them, a
// missing folder, the work files' names and the new version's file, one holder of a lock. It
// also keeps what a disk would after a power cut (after_power_cut()).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp850/cp850.h"
#include "failure/error_number.h"
#include "host/dos_name.h"
#include "host/file_system.h"

namespace kovre::testing {

using failure::ErrorNumber;

enum class Call { kMeasure, kRemove, kRename, kOpenInput, kCreateOutput, kRead, kWrite, kClose,
                  kFlushFolder, kRemovalRefusal, kLock };

// Counts the calls of each kind and answers which of them are to fail.
class FailurePlan {
 public:
  // The nth call (from 1) of that kind fails with the number and changes nothing.
  void fail(Call call, int nth, ErrorNumber number) { failures_[{call, nth}] = number; }

  // Counts one more call of the kind; its error number, or kNoError.
  ErrorNumber next(Call call) {
    const auto found = failures_.find({call, ++counts_[call]});
    return found == failures_.end() ? failure::kNoError : found->second;
  }

  int count(Call call) const {
    const auto found = counts_.find(call);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  std::map<std::pair<Call, int>, ErrorNumber> failures_;
  std::map<Call, int> counts_;
};

// Reads from a string; a read hands out at most `chunk` bytes, to show short reads.
class StringInput final : public host::InputFile {
 public:
  explicit StringInput(std::string bytes,
                       std::size_t chunk = std::numeric_limits<std::size_t>::max(),
                       FailurePlan* plan = nullptr,
                       std::function<ErrorNumber()> failing = nullptr)
      : bytes_(std::move(bytes)), chunk_(chunk), plan_(plan != nullptr ? plan : &own_plan_),
        failing_(std::move(failing)) {}

  host::Outcome<std::size_t> read(std::span<char> buffer) override {
    if (const ErrorNumber error = plan_->next(Call::kRead)) return {0, error};
    if (const ErrorNumber error = failing_ ? failing_() : failure::kNoError) return {0, error};
    const std::size_t count = std::min({buffer.size(), chunk_, bytes_.size() - position_});
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return {count};
  }

  // For a StringInput of its own: which reads fail.
  FailurePlan& plan() { return *plan_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  std::size_t chunk_;
  FailurePlan own_plan_;
  FailurePlan* plan_;
  std::function<ErrorNumber()> failing_;
};

// The bytes of each name a power cut could leave.
using Folder = std::map<std::string, std::string>;

// A folder a power cut could leave: the files by name, and the names that are another name
// of a file named before them (a link: the first name, then this one).
struct Disk {
  Folder files;
  std::vector<std::pair<std::string, std::string>> links;
  bool operator==(const Disk&) const = default;
};

// What a power cut keeps of the folder's changes not yet flushed.
enum class Persistence { kInOrder, kAnySubset };

class FakeFileSystem final : public host::FileSystem {
 public:
  // The files by name, as the program names them.
  std::map<std::string, std::string> files;
  // Other names of one file: each alias stands for the file named beside it.
  std::map<std::string, std::string> aliases;
  // Path lists created and not yet closed.
  std::set<std::string> open_outputs;
  // The calls made but reads and writes: "measure NAME", "remove NAME", "removal_refusal NAME",
  // "rename FROM TO", "open_input NAME", "create_output NAME", "close NAME", "same_file A B",
  // "lock NAME", "flush_folder NAME". A work file is logged as the file it stands for
  // (C:\DATA\PATHS.LST+new, C:\DATA\paths.lst+old).
  std::vector<std::string> log;
  // Folders, by name as the program writes them: besides the current folder and a drive's, a
  // folder exists when it is here or once a file has been in it (it stays when its last file
  // goes, as a real one does).
  std::set<std::string> folders;
  // Names another process holds the lock of.
  std::set<std::string> locked_elsewhere;
  // Runs before every call but reads and writes, with the call's log entry.
  std::function<void(const std::string& call)> before;
  // At most this many bytes per read.
  std::size_t read_chunk = std::numeric_limits<std::size_t>::max();
  // The bytes a file written takes before the disk is full: a write that does not fit keeps
  // what fits and fails with kDiskFull, as on a real disk.
  std::size_t room = std::numeric_limits<std::size_t>::max();
  FailurePlan plan;
  // Renames as a link, then an unlink: the hook runs between the two ("unlink FROM").
  bool rename_by_link = false;

  void fail(Call call, int nth, ErrorNumber number) { plan.fail(call, nth, number); }
  // The call of that log entry fails with the number and changes nothing, each time; reads and
  // writes, which are not logged, by "read NAME" and "write NAME".
  void fail(const std::string& entry, ErrorNumber number) { failing_entries_[entry] = number; }
  ErrorNumber failing(const std::string& entry) const {
    const auto found = failing_entries_.find(entry);
    return found == failing_entries_.end() ? failure::kNoError : found->second;
  }
  bool exists(const std::string& name) const { return files.contains(find(name)); }
  const std::string& file(const std::string& name) const { return files.at(find(name)); }
  // The names of the files in the folder ("" for the current one), by any spelling of it.
  std::set<std::string> entries(const std::string& folder) const {
    std::set<std::string> names;
    const std::string wanted = folder.empty() ? "" : key(folder);
    for (const auto& [name, bytes] : files) {
      if (folder_key(name) == wanted) names.insert(name.substr(folder_part(name).size()));
    }
    return names;
  }
  // The name as the log shows it: a work file as the file it stands for.
  std::string logged(const host::FileName& name) {
    return name.work_file() ? resolve(name) : name.name();
  }

  // What a power cut now could leave, as a disk may: of the folder's changes since it was last
  // flushed, those up to any one of them (kInOrder: a journal keeps them in order), or any
  // subset of them, each whole, applied in order (kAnySubset: all that POSIX promises); and of
  // each file only the bytes it had when it was last flushed (none for a file never flushed).
  // Files the test put there count as flushed.
  std::vector<Disk> after_power_cut(Persistence persistence) {
    track();
    // Each change, as the entries it set (to a file's number) or took away (to none).
    std::vector<std::map<std::string, std::optional<int>>> changes;
    for (std::size_t at = 1; at < folder_states_.size(); ++at) {
      std::map<std::string, std::optional<int>> change;
      for (const auto& [name, id] : folder_states_[at]) {
        const auto was = folder_states_[at - 1].find(name);
        if (was == folder_states_[at - 1].end() || was->second != id) change[name] = id;
      }
      for (const auto& [name, id] : folder_states_[at - 1]) {
        if (!folder_states_[at].contains(name)) change[name] = std::nullopt;
      }
      changes.push_back(std::move(change));
    }
    std::vector<std::vector<bool>> kept;
    if (persistence == Persistence::kInOrder) {
      for (std::size_t count = 0; count <= changes.size(); ++count) {
        std::vector<bool> prefix(changes.size(), false);
        std::fill_n(prefix.begin(), count, true);
        kept.push_back(std::move(prefix));
      }
    } else {
      for (std::size_t subset = 0; subset < (std::size_t{1} << changes.size()); ++subset) {
        std::vector<bool> chosen(changes.size());
        for (std::size_t at = 0; at < changes.size(); ++at) chosen[at] = (subset >> at & 1) != 0;
        kept.push_back(std::move(chosen));
      }
    }
    std::vector<Disk> disks;
    for (const std::vector<bool>& chosen : kept) {
      std::map<std::string, int> entries = folder_states_.front();
      for (std::size_t at = 0; at < changes.size(); ++at) {
        if (!chosen[at]) continue;
        for (const auto& [name, id] : changes[at]) {
          if (id) {
            entries[name] = *id;
          } else {
            entries.erase(name);
          }
        }
      }
      Disk disk;
      std::map<int, std::string> first_name;
      for (const auto& [name, id] : entries) {
        const auto flushed = flushed_.find(id);
        disk.files[name] = flushed == flushed_.end() ? std::string() : flushed->second;
        const auto [named, first] = first_name.try_emplace(id, name);
        if (!first) disk.links.emplace_back(named->second, name);
      }
      if (std::find(disks.begin(), disks.end(), disk) == disks.end()) disks.push_back(disk);
    }
    return disks;
  }

  // Puts the files a power cut left here, each name of one file as a link.
  void put(const Disk& disk) {
    files = disk.files;
    track();
    for (const auto& [existing, name] : disk.links) ids_[name] = ids_.at(existing);
    folder_states_ = {ids_};
  }

  host::Outcome<std::uint64_t> measure(const host::FileName& name) override {
    if (const ErrorNumber error = enter(Call::kMeasure, "measure " + logged(name))) {
      return {0, error};
    }
    if (const ErrorNumber error = look_up(name)) return {0, error};
    const auto found = files.find(resolve(name));
    if (found == files.end()) return {0, failure::error::kFileNotFound};
    return {found->second.size()};
  }

  ErrorNumber remove(const host::FileName& name) override {
    if (const ErrorNumber error = enter(Call::kRemove, "remove " + logged(name))) return error;
    if (const ErrorNumber error = look_up(name)) return error;
    // A second name of another file at a work file's name goes, and the file stays.
    if (const std::optional<std::string> alias = work_file_alias(name)) {
      aliases.erase(*alias);
      return failure::kNoError;
    }
    if (files.erase(resolve(name)) == 0) return failure::error::kFileNotFound;
    ids_.erase(resolve(name));
    changed_folder();
    return failure::kNoError;
  }

  ErrorNumber removal_refusal(const host::FileName& name) override {
    if (const ErrorNumber error = enter(Call::kRemovalRefusal, "removal_refusal " + logged(name))) {
      return error;
    }
    if (const ErrorNumber error = look_up(name)) return error;
    return files.contains(resolve(name)) ? failure::kNoError : failure::error::kFileNotFound;
  }

  // As on the hosts: both names checked, then the source found, then the target's folder.
  ErrorNumber rename(const host::FileName& from, const host::FileName& to) override {
    if (const ErrorNumber error =
            enter(Call::kRename, "rename " + logged(from) + " " + logged(to))) {
      return error;
    }
    if (const ErrorNumber error = name_error(from)) return error;
    if (const ErrorNumber error = name_error(to)) return error;
    if (const ErrorNumber error = look_up(from)) return error;
    const auto source = files.find(resolve(from));
    if (source == files.end()) return failure::error::kFileNotFound;
    if (const ErrorNumber error = look_up(to)) return error;
    // Looked up once: with the source gone, the folder may be spelt otherwise.
    const std::string target = resolve(to);
    if (files.contains(target)) return failure::error::kFileAlreadyExists;
    const std::string from_name = source->first;
    if (rename_by_link) {
      // As a host without a rename that refuses to replace: a second name, the folder flushed,
      // then the first name goes.
      files[target] = source->second;
      ids_[target] = id_of(from_name);
      changed_folder();
      folder_states_ = {ids_};
      if (before) before("unlink " + from_name);
      files.erase(from_name);
      ids_.erase(from_name);
      changed_folder();
      return failure::kNoError;
    }
    std::string bytes = std::move(source->second);
    files.erase(source);
    files[target] = std::move(bytes);
    ids_[target] = id_of(from_name);
    ids_.erase(from_name);
    changed_folder();
    return failure::kNoError;
  }

  host::Outcome<std::unique_ptr<host::InputFile>> open_input(const host::FileName& name) override {
    if (const ErrorNumber error = enter(Call::kOpenInput, "open_input " + logged(name))) {
      return {nullptr, error};
    }
    if (const ErrorNumber error = look_up(name)) return {nullptr, error};
    const auto found = files.find(resolve(name));
    if (found == files.end()) return {nullptr, failure::error::kFileNotFound};
    const std::string entry = "read " + logged(name);
    return {std::make_unique<StringInput>(found->second, read_chunk, &plan,
                                          [this, entry] { return failing(entry); })};
  }

  host::Outcome<std::unique_ptr<host::OutputFile>> create_output(
      const host::FileName& name) override {
    if (const ErrorNumber error = enter(Call::kCreateOutput, "create_output " + logged(name))) {
      return {nullptr, error};
    }
    if (const ErrorNumber error = look_up(name)) return {nullptr, error};
    // What stands at the new version's name goes by that name, a second name of another file
    // included, and its lock with it.
    if (name.work_file() == host::WorkFile::kNewVersion) {
      if (const std::optional<std::string> alias = work_file_alias(name)) aliases.erase(*alias);
    }
    const std::string made = resolve(name);
    if (name.work_file() == host::WorkFile::kNewVersion) {
      if (files.erase(made) > 0) {
        lock_holders_.erase(key(made));
        ids_.erase(made);
        changed_folder();
      }
    } else if (files.contains(made)) {
      return {nullptr, failure::error::kFileAlreadyExists};
    }
    // A new file, of which the disk has no bytes yet.
    ids_[made] = next_id_++;
    changed_folder();
    files[made].clear();
    open_outputs.insert(made);
    return {std::make_unique<Output>(*this, made)};
  }

  bool same_file(const host::FileName& a, const host::FileName& b) override {
    log.push_back("same_file " + logged(a) + " " + logged(b));
    if (a == b) return true;
    if (name_error(a) != failure::kNoError || name_error(b) != failure::kNoError) return false;
    if (!files.contains(resolve(a)) || !files.contains(resolve(b))) return false;
    if (resolve(a) == resolve(b)) return true;
    track();
    return ids_.at(resolve(a)) == ids_.at(resolve(b));
  }

  ErrorNumber flush_folder(const host::FileName& name) override {
    if (const ErrorNumber error = enter(Call::kFlushFolder, "flush_folder " + logged(name))) {
      return error;
    }
    folder_states_ = {ids_};
    return failure::kNoError;
  }

  // Logged as "lock NAME", and "unlock NAME" when released; null when a name in
  // locked_elsewhere or another lock of this file system holds the folder. As on the hosts,
  // the lock is the folder's, and nothing is made for it.
  host::Outcome<std::unique_ptr<host::Lock>> lock(const host::FileName& name) override {
    if (const ErrorNumber error = enter(Call::kLock, "lock " + name.name())) {
      return {nullptr, error};
    }
    // As on the hosts, only the folder is looked up, and a name whose work files could not be
    // made is refused.
    if (const ErrorNumber error = look_up({name.name(), host::WorkFile::kNewVersion})) {
      return {nullptr, error};
    }
    const std::string held = folder_key(name.name());
    for (const std::string& elsewhere : locked_elsewhere) {
      if (folder_key(elsewhere) == held) return {nullptr};
    }
    if (lock_holders_.contains(held)) return {nullptr};
    return {std::make_unique<Held>(*this, name.name(), held)};
  }

  // Gives the file a second name, as a hard link does.
  void link(const std::string& existing, const std::string& name) {
    track();
    files[name] = files.at(existing);
    ids_[name] = ids_.at(existing);
    changed_folder();
  }

 protected:
  std::string spelling_of_named(const std::string& name) override {
    return resolve(host::FileName(name));
  }
  std::optional<std::string> part_on_disk(const host::FileName& work_file) override {
    const std::string found = resolve(work_file);
    if (!files.contains(found)) return std::nullopt;
    return found.substr(folder_part(found).size());
  }

 private:
  // Holds the folder's key.
  class Held final : public host::Lock {
   public:
    Held(FakeFileSystem& files, std::string name, std::string held)
        : files_(files), name_(std::move(name)), held_(std::move(held)), id_(++files.last_lock_) {
      files_.lock_holders_[held_] = id_;
    }
    ~Held() override {
      files_.log.push_back("unlock " + name_);
      const auto holder = files_.lock_holders_.find(held_);
      if (holder != files_.lock_holders_.end() && holder->second == id_) {
        files_.lock_holders_.erase(holder);
      }
    }

   private:
    FakeFileSystem& files_;
    std::string name_;
    std::string held_;
    int id_;
  };

  // Appends to the file as it writes, so a test sees what a failure leaves behind.
  class Output final : public host::OutputFile {
   public:
    Output(FakeFileSystem& files, std::string name) : files_(files), name_(std::move(name)) {}
    // Closed quietly, as a real file left open is when it goes.
    ~Output() override { files_.open_outputs.erase(name_); }

    ErrorNumber write(std::string_view bytes) override {
      if (const ErrorNumber error = files_.plan.next(Call::kWrite)) return error;
      if (const ErrorNumber error = files_.failing("write " + name_)) return error;
      std::string& file = files_.files[name_];
      const std::size_t left = files_.room - std::min(files_.room, file.size());
      const std::size_t fits = std::min(bytes.size(), left);
      file += bytes.substr(0, fits);
      return fits < bytes.size() ? failure::error::kDiskFull : failure::kNoError;
    }

    // A file closed without failing is on the disk.
    ErrorNumber close() override {
      if (!files_.open_outputs.contains(name_)) return failure::kNoError;
      if (const ErrorNumber error = files_.enter(Call::kClose, "close " + name_)) return error;
      files_.open_outputs.erase(name_);
      files_.flushed_[files_.id_of(name_)] = files_.files[name_];
      return failure::kNoError;
    }

   private:
    FakeFileSystem& files_;
    std::string name_;
  };


  // The name's parts as a host reads them, or nothing for a name a host refuses.
  static std::optional<host::DosName> parsed(const std::string& name) {
    failure::Outcome<host::DosName> dos = host::parse_dos_name(name, host::DriveLetters::kAccepted);
    if (dos.error != failure::kNoError) return std::nullopt;
    std::erase(dos.value.components, ".");
    return std::move(dos.value);
  }

  // One spelling for every spelling of a name (any case, either separator), and of its folder.
  static std::string key(const host::DosName& dos, std::size_t parts) {
    std::string key;
    if (dos.drive != '\0') key = {dos.drive, ':'};
    if (dos.from_root) key += '\\';
    for (std::size_t i = 0; i < parts; ++i) key += (i > 0 ? "\\" : "") + dos.components[i];
    return cp850::upper(key);
  }
  static std::string key(const std::string& name) {
    if (const std::optional<host::DosName> dos = parsed(name)) {
      return key(*dos, dos->components.size());
    }
    std::string key = cp850::upper(name);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
  }

  static std::string folder_part(const std::string& name) {
    const std::size_t end = name.find_last_of("\\/:");
    return end == std::string::npos ? "" : name.substr(0, end + 1);
  }
  // "" for a name in the current folder.
  static std::string folder_key(const std::string& name) {
    std::string folder = folder_part(name);
    // The separator after a folder goes; a root's, or a drive's colon, stays.
    if (folder.size() > 1 && folder.back() != ':' && folder[folder.size() - 2] != ':') {
      folder.pop_back();
    }
    return folder.empty() ? "" : key(folder);
  }

  // The file a work file's name leads to: the file of that name, or the one an alias of that
  // name stands for, as a second name on disk leads to its file.
  std::string work_file(const std::string& named_found, const host::FileName& name) const {
    const std::string entry = work_file_entry(named_found, name);
    for (const auto& [alias, file] : aliases) {
      if (key(alias) == key(entry)) return file;
    }
    return entry;
  }

  // The alias whose name is the work file's own, if there is one.
  std::optional<std::string> work_file_alias(const host::FileName& name) const {
    if (!name.work_file()) return std::nullopt;
    const std::string entry = work_file_entry(find(name.name()), name);
    for (const auto& [alias, file] : aliases) {
      if (key(alias) == key(entry)) return alias;
    }
    return std::nullopt;
  }

  // The name of the named file's work file, whose name is found as named_found: in its folder,
  // spelt as a file here spells that folder, named by the hosts' rule, and the one here
  // whatever its spelling.
  std::string work_file_entry(const std::string& named_found, const host::FileName& name) const {
    const std::optional<host::DosName> dos = parsed(name.name());
    const bool has_part = dos && !dos->components.empty();
    const std::string part =
        host::work_file_part(has_part ? dos->components.back() : name.name(), *name.work_file());
    if (!has_part) return named_found + part;
    const std::string made = folder_part(named_found) + part;
    for (const auto& [existing, bytes] : files) {
      if (key(existing) == key(made)) return existing;
    }
    return made;
  }

  // A name that finds no file, with its folder spelt as a file here spells it.
  std::string in_folder_as_here(const std::string& name) const {
    for (const auto& [existing, bytes] : files) {
      if (folder_key(existing) == folder_key(name)) {
        return folder_part(existing) + name.substr(folder_part(name).size());
      }
    }
    return name;
  }

  // kBadFileName for a name a host refuses, as the hosts check names before anything else.
  static ErrorNumber name_error(const host::FileName& name) {
    return parsed(name.name()) ? failure::kNoError : failure::error::kBadFileName;
  }

  // What a host finds before it looks for the file itself: a name it refuses, or a folder
  // that is not there.
  ErrorNumber look_up(const host::FileName& name) {
    if (const ErrorNumber error = name_error(name)) return error;
    const std::optional<host::DosName> dos = parsed(name.name());
    // A work file's name longer than a folder entry takes is refused, as the hosts refuse it.
    if (name.work_file() && !dos->components.empty() &&
        !host::work_files_fit(dos->components.back())) {
      return failure::error::kBadFileName;
    }
    if (dos->components.size() <= 1) return failure::kNoError;
    // The folders above the current one are there.
    if (std::all_of(dos->components.begin(), dos->components.end() - 1,
                    [](const std::string& part) { return part == ".."; })) {
      return failure::kNoError;
    }
    const std::string folder = key(*dos, dos->components.size() - 1);
    if (known_folders_.contains(folder)) return failure::kNoError;
    for (const std::string& made : folders) {
      if (key(made) == folder) return failure::kNoError;
    }
    return failure::error::kPathNotFound;
  }

  // The folders of the files now here stay known.
  void learn_folders() {
    for (const auto& [name, bytes] : files) known_folders_.insert(folder_key(name));
  }

  // The file the program's name means: found as a host file system finds it, and once found
  // the same for the rest of the run, even once that file is renamed or deleted.
  std::string resolve(const host::FileName& name) {
    if (name.work_file()) return work_file(find(name.name()), name);
    if (const auto known = resolved_.find(name.name()); known != resolved_.end()) {
      return known->second;
    }
    std::string found = find(name.name());
    // Only a file found is remembered, as on the hosts.
    if (files.contains(found)) resolved_.emplace(name.name(), found);
    return found;
  }

  // An alias, then a file of exactly that name, then one whose name differs only in case or
  // separators; a name that finds none stands for itself in its folder as spelt here.
  std::string find(const std::string& name) const {
    const std::string wanted = key(name);
    for (const auto& [alias, file] : aliases) {
      if (key(alias) == wanted) return file;
    }
    if (files.contains(name)) return name;
    for (const auto& [existing, bytes] : files) {
      if (key(existing) == wanted) return existing;
    }
    return in_folder_as_here(name);
  }

  std::map<std::string, std::string> resolved_;

  // Gives every file the test put there (before the run or between two calls) an identity on
  // the disk, its bytes flushed, and forgets those it took away.
  void track() {
    bool changed = false;
    for (const auto& [name, bytes] : files) {
      if (ids_.contains(name)) continue;
      ids_[name] = next_id_;
      flushed_[next_id_++] = bytes;
      changed = true;
    }
    changed |= std::erase_if(ids_, [&](const auto& entry) { return !files.contains(entry.first); }) > 0;
    if (folder_states_.empty()) {
      folder_states_ = {ids_};
    } else if (changed) {
      changed_folder();
    }
  }

  int id_of(const std::string& name) {
    const auto [entry, made] = ids_.try_emplace(name, next_id_);
    if (made) ++next_id_;
    return entry->second;
  }

  void changed_folder() { folder_states_.push_back(ids_); }

  ErrorNumber enter(Call call, std::string entry) {
    if (before) before(entry);
    track();
    learn_folders();
    const auto failing = failing_entries_.find(entry);
    log.push_back(std::move(entry));
    const ErrorNumber planned = plan.next(call);
    return failing != failing_entries_.end() ? failing->second : planned;
  }

  std::map<std::string, ErrorNumber> failing_entries_;
  std::set<std::string> known_folders_;
  // The key of each folder locked, and the lock that holds it.
  std::map<std::string, int> lock_holders_;
  int last_lock_ = 0;
  // Each name's file, and each file's bytes as last flushed, by its number.
  std::map<std::string, int> ids_;
  std::map<int, std::string> flushed_;
  int next_id_ = 0;
  // The folder's entries as last flushed, then after each change since.
  std::vector<std::map<std::string, int>> folder_states_;
};

}  // namespace kovre::testing
