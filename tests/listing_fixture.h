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

// Paths of exactly 30 bytes, so that each path list line is 32 bytes with its CR LF.
inline std::string numbered_path(int number) {
  std::string digits = std::to_string(number);
  return "\\DATA\\AREA" + std::string(20 - digits.size(), '0') + digits;
}

// A listing of numbered paths and the path list it gives.
struct NumberedListing {
  std::string listing;
  std::string path_list;
};

inline NumberedListing numbered_listing(int records) {
  NumberedListing made;
  for (int number = 1; number <= records; ++number) {
    made.listing += listing_record(numbered_path(number));
    made.path_list += numbered_path(number) + "\r\n";
  }
  return made;
}

}  // namespace kovre::testing
