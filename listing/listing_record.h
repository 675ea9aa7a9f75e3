// The fixed 96-byte record of a directory listing and the directory path it carries.
#pragma once

#include <cstddef>
#include <string_view>

namespace kovre::listing {

inline constexpr std::size_t kRecordSize = 96;
// Bytes 31 to 60 of a record: the path, padded with blanks on either side.
inline constexpr std::size_t kPathFieldOffset = 30;
inline constexpr std::size_t kPathFieldSize = 30;

// Returns the path of a record of kRecordSize bytes: its path field without the blanks before
// and after it, pointing into the record even when empty. Only blanks go; a TAB or a NUL stays
// part of the path. Inline: it runs once a record.
inline std::string_view path_of(const char* record) {
  const char* first = record + kPathFieldOffset;
  const char* last = first + kPathFieldSize;
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  return {first, static_cast<std::size_t>(last - first)};
}

}  // namespace kovre::listing
