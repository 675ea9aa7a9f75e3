#include "console/glyphs.h"

#include <array>
#include <string>

#include "cp850/cp850.h"

namespace kovre::console {
namespace {

// The PC shows the control codes as graphics of their own, so no byte of a cell can ever
// reach a terminal as a control. NUL shows as a blank.
constexpr std::array<std::string_view, 32> kControlGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
constexpr std::string_view kDeleteGlyph = "⌂";

std::array<std::string, 256> make_glyphs() {
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const char code = static_cast<char>(byte);
    if (byte < 0x20) {
      glyphs[byte] = kControlGlyphs[byte];
    } else if (byte == 0x7F) {
      glyphs[byte] = kDeleteGlyph;
    } else {
      glyphs[byte] = cp850::to_utf8(std::string_view(&code, 1));
    }
  }
  return glyphs;
}

const std::array<std::string, 256> kGlyphs = make_glyphs();

}  // namespace

std::string_view glyph(std::uint8_t byte) { return kGlyphs[byte]; }

}  // namespace kovre::console
