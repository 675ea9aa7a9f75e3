// How both hosts take the lock on a named file's new version, each giving the system calls.
// File is the host's open file: it owns its handle and offers bool is_open() const.
#pragma once

#include <memory>
#include <utility>

#include "host/file_system.h"

namespace kovre::host {

// What a lock call on an open file gave: taken, held by another process, or refused for the
// reason in `error` (a file system without locks).
struct LockTry {
  enum class Kind { kTaken, kHeldByAnother, kFailed } kind;
  ErrorNumber error = failure::kNoError;
};

// Holds the lock taken on the file open on its handle until it is closed.
template <typename File>
class FileLock final : public Lock {
 public:
  explicit FileLock(File file) : file_(std::move(file)) {}

 private:
  File file_;
};

// Opens the file (open() returns what the host's open gave: .file, a File, and .error),
// locks it without waiting (try_lock(file) returns a LockTry) and keeps the lock only while
// the name still leads to the file locked (still_named(file)): a run that ended between the
// open and the lock took the file opened away from the name, renaming it into place or
// removing it. Returns null when another run holds the lock, or when the name keeps changing
// hands; an error when the file cannot be opened or locked.
template <typename Open, typename TryLock, typename StillNamed>
Outcome<std::unique_ptr<Lock>> lock_named_file(Open open, TryLock try_lock,
                                               StillNamed still_named) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto opened = open();
    if (!opened.file.is_open()) return {.error = opened.error};
    const LockTry tried = try_lock(opened.file);
    switch (tried.kind) {
      case LockTry::Kind::kHeldByAnother: return {.value = nullptr};
      case LockTry::Kind::kFailed: return {.error = tried.error};
      case LockTry::Kind::kTaken: break;
    }
    if (still_named(opened.file)) {
      return {.value = std::make_unique<FileLock<decltype(opened.file)>>(std::move(opened.file))};
    }
  }
  return {.value = nullptr};
}

}  // namespace kovre::host
