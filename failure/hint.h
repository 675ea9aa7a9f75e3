// What a failure's one line on standard error adds where its cause is common and certain.
#pragma once

#include <cstdint>

namespace kovre::failure {

enum class Hint : std::uint8_t {
  kNone,
  // kovre.cnf ran out before its second name, and its lines end in LF alone.
  kLineFeedLineEnds,
  // The older backup may not be deleted: read-only, or no regular file.
  kReadOnlyBackup,
  // Another run holds the path list's lock.
  kPathListInUse,
  // The disk has no room left.
  kDiskFull,
};

}  // namespace kovre::failure
