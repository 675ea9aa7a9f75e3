#include "console/glyphs.h"

#include <array>
#include <string>

#include "cp850/cp850.h"

namespace kovre::console {
namespace {

// The PC shows the control codes as graphics of their own, so no byte of a cell can ever
// reach a terminal as a control. NUL shows as a blank.
constexpr std::array<char16_t, 32> kControlGlyphs = {
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
};
constexpr char16_t kDeleteGlyph = u'⌂';

struct Glyphs {
  std::array<char16_t, 256> code_points;
  std::array<std::string, 256> utf8;
};

Glyphs make_glyphs() {
  Glyphs glyphs;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    char16_t& code_point = glyphs.code_points[byte];
    if (byte < 0x20) {
      code_point = kControlGlyphs[byte];
    } else if (byte == 0x7F) {
      code_point = kDeleteGlyph;
    } else {
      code_point = static_cast<char16_t>(cp850::to_unicode(static_cast<std::uint8_t>(byte)));
    }
    cp850::append_utf8(glyphs.utf8[byte], code_point);
  }
  return glyphs;
}

const Glyphs kGlyphs = make_glyphs();

}  // namespace

char16_t glyph_code_point(std::uint8_t byte) { return kGlyphs.code_points[byte]; }

std::string_view glyph(std::uint8_t byte) { return kGlyphs.utf8[byte]; }

}  // namespace kovre::console
