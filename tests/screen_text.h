// Screen rows as text, for the tests and fuzz checks that compare what a screen holds.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace kovre::testing {

// All 80 bytes of the row.
inline std::string row_bytes(const console::Row& row) {
  std::string bytes;
  for (const console::Cell& cell : row) bytes += static_cast<char>(cell.byte);
  return bytes;
}

inline std::string without_trailing_blanks(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The row's bytes without the blanks at its end.
inline std::string row_text(const console::Row& row) {
  return without_trailing_blanks(row_bytes(row));
}

}  // namespace kovre::testing
