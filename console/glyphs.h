// How each code page 850 byte looks: its glyph as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovre::console {

std::string_view glyph(std::uint8_t byte);

// Appends the glyphs of a run of bytes.
inline void append_glyphs(std::string& out, std::string_view bytes) {
  for (char byte : bytes) out += glyph(static_cast<std::uint8_t>(byte));
}

}  // namespace kovre::console
