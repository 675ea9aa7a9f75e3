// UTF-8 text read as a terminal reads it, to tell what it would show from what it would obey.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovre::testing {

// The code points of well-formed UTF-8 text, or nothing when it is not well-formed.
inline std::optional<std::u32string> code_points(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    points += code;
    i += length;
  }
  return points;
}

// What a terminal obeys instead of showing: the C0 and C1 controls and DEL.
inline bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace kovre::testing
