// How each code page 850 byte looks: its glyph as UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovre::console {

// Returns the glyph that shows the byte, as UTF-8.
std::string_view glyph(std::uint8_t byte);

}  // namespace kovre::console
