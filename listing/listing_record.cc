/*
 * Cuts a record's path out of its blank-padded field as a view, copying nothing.
 */
#include "listing/listing_record.h"

namespace kovre::listing {

std::string_view path_of(const char* record) {
  std::string_view path(record + kPathFieldOffset, kPathFieldSize);
  const std::size_t first = path.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  path.remove_prefix(first);
  // For "AB" and three blanks, 5 - 1 - 1 cuts 3.
  path.remove_suffix(path.size() - 1 - path.find_last_not_of(' '));
  return path;
}

}  // namespace kovre::listing
