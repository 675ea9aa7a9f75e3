// What a call that can fail does to its file, as its line on standard error says it:
// "cannot <operation> <file>" (failure/diagnostic.cc holds the words).
#pragma once

#include <cstdint>

namespace kovre::failure {

enum class Operation : std::uint8_t {
  kLookUp,
  kOpen,
  kRead,
  kReadPathListName,
  kReadListingName,
  kCreate,
  kWrite,
  kClose,
  kRename,
  kDelete,
  kLockFolder,
  kFlushFolder,
  kMakeBackupName,
  kAllocate,
};

}  // namespace kovre::failure
