// How each code page 850 byte looks: its glyph as a Unicode code point, and as UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovre::console {

// Returns the code point of the glyph that shows the byte. Every glyph lies in the Basic
// Multilingual Plane, so it is one UTF-16 unit too.
char16_t glyph_code_point(std::uint8_t byte);
// Returns the glyph that shows the byte, as UTF-8.
std::string_view glyph(std::uint8_t byte);

}  // namespace kovre::console
