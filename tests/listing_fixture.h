// Listing records made up for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_record.h"

namespace kovre::testing {

// A record whose path field holds `field` filled up with blanks; the bytes around the field
// are not blanks, so a path taken from the wrong place shows.
inline std::string listing_record(std::string_view field) {
  std::string bytes(listing::kRecordSize, '?');
  std::string padded(field);
  padded.resize(listing::kPathFieldSize, ' ');
  bytes.replace(listing::kPathFieldOffset, listing::kPathFieldSize, padded);
  return bytes;
}

inline std::string listing_of(const std::vector<std::string>& fields) {
  std::string bytes;
  for (const std::string& field : fields) bytes += listing_record(field);
  return bytes;
}

}  // namespace kovre::testing
