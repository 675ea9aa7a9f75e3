// How both hosts take the lock on a path list's temporary file, each giving the system calls.
// File is the host's open file: it owns its handle and offers bool is_open() const.
#pragma once

#include <memory>
#include <utility>

#include "host/file_system.h"

namespace kovre::host {

// What a lock call on an open file gave.
enum class LockTry { kTaken, kHeldByAnother, kNotPossible };

// Holds the lock taken on the file open on its handle until it is closed.
template <typename File>
class FileLock final : public Lock {
 public:
  explicit FileLock(File file) : file_(std::move(file)) {}

 private:
  File file_;
};

// A Lock that holds nothing: where no lock can be had, the run goes on without one.
inline std::unique_ptr<Lock> no_lock() { return std::make_unique<Lock>(); }

// Opens the file (open() returns a File), locks it without waiting (try_lock(file) returns a
// LockTry) and keeps the lock only while the name still leads to the file locked
// (still_named(file)): a run that ended between the open and the lock took the file opened
// away from the name, renaming it into place or removing it. Returns nullptr when another run
// holds the lock, or when the name keeps changing hands.
template <typename Open, typename TryLock, typename StillNamed>
std::unique_ptr<Lock> lock_named_file(Open open, TryLock try_lock, StillNamed still_named) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto file = open();
    if (!file.is_open()) return no_lock();
    switch (try_lock(file)) {
      case LockTry::kHeldByAnother: return nullptr;
      case LockTry::kNotPossible: return no_lock();
      case LockTry::kTaken: break;
    }
    if (still_named(file)) return std::make_unique<FileLock<decltype(file)>>(std::move(file));
  }
  return nullptr;
}

}  // namespace kovre::host
