// A file system in memory for tests: files by name, the calls made, and any call made to fail
// with a chosen error number (the Nth remove fails with 75) or preceded by a hook that
// changes the files between two calls.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp850/cp850.h"
#include "failure/error_number.h"
#include "host/file_system.h"

namespace kovre::testing {

using failure::ErrorNumber;

enum class Call { kMeasure, kRemove, kRename, kOpenInput, kCreateOutput, kRead, kWrite, kClose,
                  kFlushFolder };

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
                       FailurePlan* plan = nullptr)
      : bytes_(std::move(bytes)), chunk_(chunk), plan_(plan != nullptr ? plan : &own_plan_) {}

  host::Outcome<std::size_t> read(std::span<char> buffer) override {
    if (const ErrorNumber error = plan_->next(Call::kRead)) return {0, error};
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
};

class FakeFileSystem final : public host::FileSystem {
 public:
  // The files by name, as the program names them.
  std::map<std::string, std::string> files;
  // Other names of one file: each alias stands for the file named beside it.
  std::map<std::string, std::string> aliases;
  // Path lists created and not yet closed.
  std::set<std::string> open_outputs;
  // The calls made but reads and writes: "measure NAME", "remove NAME", "rename FROM TO",
  // "open_input NAME", "create_output NAME", "close NAME", "same_file A B", "lock NAME",
  // "flush_folder NAME".
  std::vector<std::string> log;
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

  void fail(Call call, int nth, ErrorNumber number) { plan.fail(call, nth, number); }
  // The call of that log entry fails with the number and changes nothing, each time.
  void fail(const std::string& entry, ErrorNumber number) { failing_entries_[entry] = number; }
  bool exists(const std::string& name) const { return files.contains(find(name)); }
  const std::string& file(const std::string& name) const { return files.at(find(name)); }

  host::Outcome<std::uint64_t> measure(const std::string& name) override {
    if (const ErrorNumber error = enter(Call::kMeasure, "measure " + name)) return {0, error};
    const auto found = files.find(resolve(name));
    if (found == files.end()) return {0, failure::error::kFileNotFound};
    return {found->second.size()};
  }

  ErrorNumber remove(const std::string& name) override {
    if (const ErrorNumber error = enter(Call::kRemove, "remove " + name)) return error;
    return files.erase(resolve(name)) == 1 ? failure::kNoError : failure::error::kFileNotFound;
  }

  ErrorNumber rename(const std::string& from, const std::string& to) override {
    if (const ErrorNumber error = enter(Call::kRename, "rename " + from + " " + to)) return error;
    const auto source = files.find(resolve(from));
    if (source == files.end()) return failure::error::kFileNotFound;
    if (files.contains(resolve(to))) return failure::error::kFileAlreadyExists;
    std::string bytes = std::move(source->second);
    files.erase(source);
    files[resolve(to)] = std::move(bytes);
    return failure::kNoError;
  }

  host::Outcome<std::unique_ptr<host::InputFile>> open_input(const std::string& name) override {
    if (const ErrorNumber error = enter(Call::kOpenInput, "open_input " + name)) {
      return {nullptr, error};
    }
    const auto found = files.find(resolve(name));
    if (found == files.end()) return {nullptr, failure::error::kFileNotFound};
    return {std::make_unique<StringInput>(found->second, read_chunk, &plan)};
  }

  host::Outcome<std::unique_ptr<host::OutputFile>> create_output(const std::string& name) override {
    if (const ErrorNumber error = enter(Call::kCreateOutput, "create_output " + name)) {
      return {nullptr, error};
    }
    files[resolve(name)].clear();
    open_outputs.insert(resolve(name));
    return {std::make_unique<Output>(*this, resolve(name))};
  }

  bool same_file(const std::string& a, const std::string& b) override {
    log.push_back("same_file " + a + " " + b);
    return files.contains(resolve(a)) && resolve(a) == resolve(b);
  }

  ErrorNumber flush_folder(const std::string& name) override {
    return enter(Call::kFlushFolder, "flush_folder " + name);
  }

  std::string spelling(const std::string& name) override { return resolve(name); }
  std::string temporary_name(const std::string& name) override { return name + "+new"; }

  // Logged as "lock NAME", and "unlock NAME" when released; null for a name in locked_elsewhere.
  std::unique_ptr<host::Lock> lock(const std::string& name) override {
    log.push_back("lock " + name);
    if (locked_elsewhere.contains(name)) return nullptr;
    return std::make_unique<Held>(log, name);
  }

 private:
  class Held final : public host::Lock {
   public:
    Held(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Held() override { log_.push_back("unlock " + name_); }

   private:
    std::vector<std::string>& log_;
    std::string name_;
  };

  // Appends to the file as it writes, so a test sees what a failure leaves behind.
  class Output final : public host::OutputFile {
   public:
    Output(FakeFileSystem& files, std::string name) : files_(files), name_(std::move(name)) {}
    // Closed quietly, as a real file left open is when it goes.
    ~Output() override { files_.open_outputs.erase(name_); }

    ErrorNumber write(std::string_view bytes) override {
      if (const ErrorNumber error = files_.plan.next(Call::kWrite)) return error;
      std::string& file = files_.files[name_];
      const std::size_t left = files_.room - std::min(files_.room, file.size());
      const std::size_t fits = std::min(bytes.size(), left);
      file += bytes.substr(0, fits);
      return fits < bytes.size() ? failure::error::kDiskFull : failure::kNoError;
    }

    ErrorNumber close() override {
      if (!files_.open_outputs.contains(name_)) return failure::kNoError;
      if (const ErrorNumber error = files_.enter(Call::kClose, "close " + name_)) return error;
      files_.open_outputs.erase(name_);
      return failure::kNoError;
    }

   private:
    FakeFileSystem& files_;
    std::string name_;
  };

  // The file the program's name means: found once, as a host file system finds it, and then
  // the same for the rest of the run, even once that file is renamed or deleted.
  std::string resolve(const std::string& name) {
    return resolved_.try_emplace(name, find(name)).first->second;
  }

  // An alias, then a file of exactly that name, then one whose name differs only in case; a
  // name that finds none stands for itself.
  std::string find(const std::string& name) const {
    const std::string wanted = cp850::upper(name);
    for (const auto& [alias, file] : aliases) {
      if (cp850::upper(alias) == wanted) return file;
    }
    if (files.contains(name)) return name;
    for (const auto& [existing, bytes] : files) {
      if (cp850::upper(existing) == wanted) return existing;
    }
    return name;
  }

  std::map<std::string, std::string> resolved_;

  ErrorNumber enter(Call call, std::string entry) {
    if (before) before(entry);
    const auto failing = failing_entries_.find(entry);
    log.push_back(std::move(entry));
    const ErrorNumber planned = plan.next(call);
    return failing != failing_entries_.end() ? failing->second : planned;
  }

  std::map<std::string, ErrorNumber> failing_entries_;
};

}  // namespace kovre::testing
