/*
 * Replays a display's output on a grid of cells and stops for good at the first thing outside a
 * small repertoire. Fed bytes join a pending buffer, and the byte at its front picks the handler,
 * which reports how many bytes it used, or 0 to wait for more input or after a fault. Control
 * sequences set the cursor, colour and autowrap state that decides where and how the next glyph is
 * stored. Cells hold one agreed byte per glyph, taken from a table built once, so a model row must
 * go through the same table before it is compared.
 */
#include "terminal_interpreter.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include "console/glyphs.h"

namespace kovre::testing {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kBell = '\a';
// No sequence the display sends is longer; a longer one never ends.
constexpr std::size_t kLongestSequence = 16;

// Each glyph and the first byte that shows as it, and for each byte that first byte.
struct GlyphTable {
  GlyphTable() {
    for (int byte = 0; byte < 256; ++byte) {
      // emplace leaves an existing entry alone, so counting upwards makes the lowest byte win when
      // several share a glyph.
      byte_of.emplace(console::glyph(static_cast<std::uint8_t>(byte)), byte);
    }
    for (std::size_t byte = 0; byte < 256; ++byte) {
      first_with_glyph[byte] =
          byte_of.find(console::glyph(static_cast<std::uint8_t>(byte)))->second;
    }
  }
  // std::less<> lets glyph() look up a string_view without building a string.
  std::map<std::string, std::uint8_t, std::less<>> byte_of;
  std::array<std::uint8_t, 256> first_with_glyph{};
};

const GlyphTable& glyphs() {
  static const GlyphTable table;
  return table;
}

// The PC numbers its colours blue, green, cyan, red...; ECMA-48 red, green, yellow, blue...
constexpr std::array<int, 8> kPcColourOfEcma = {0, 4, 2, 6, 1, 5, 3, 7};

// The length of the character a lead byte starts, or 0 for a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only start overlong forms.
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF5 ? 4 : 0;
}

// The code point of one whole UTF-8 character, or nothing when it is malformed.
std::optional<char32_t> decode_utf8(std::string_view character) {
  constexpr std::array<unsigned char, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The length picks the mask that strips the lead byte's marker bits, so the view must hold 1 to
  // 4 bytes. E2 96 88 gives 0x2, then 0x96, then 0x2588.
  char32_t code_point = static_cast<unsigned char>(character[0]) & kLeadBits[character.size()];
  for (const char byte : character.substr(1)) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) return std::nullopt;
    code_point = code_point << 6 | (static_cast<unsigned char>(byte) & 0x3F);
  }
  return code_point;
}

std::optional<int> number(std::string_view digits) {
  int value = 0;
  // Four digits at most keep the value far from overflow; a missing parameter is refused, not
  // given a default.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

// Rows are stored at the model's full width whatever `columns` is; it only limits the cursor and
// writing, so it must not exceed console::kColumns.
TerminalInterpreter::TerminalInterpreter(int rows, int columns)
    : columns_(columns), grid_(static_cast<std::size_t>(rows)) {
  // What a terminal shows before it is first cleared is unknown: no colour of the model.
  for (Row& row : grid_) row.fill(Cell{glyphs().first_with_glyph[' '], kNoColour});
}

void TerminalInterpreter::feed(std::string_view bytes) {
  if (fault_) return;
  pending_ += bytes;
  // This view points into pending_, which must stay unchanged until the loop is over.
  std::string_view text = pending_;
  while (!text.empty()) {
    std::size_t used = 1;
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead == kEscape) {
      used = control_sequence(text);
    } else if (lead == kLineFeed) {
      line_feed();
    } else if (lead == kCarriageReturn) {
      column_ = 1;
    } else if (lead == kBell) {
      ++bells_;
    } else if (lead < 0x20 || lead == 0x7F) {
      used = fault("a control byte", text.substr(0, 1));
    } else {
      used = glyph(text);
    }
    // line_feed() returns nothing and leaves `used` at 1, so the fault is tested as well. The
    // offending bytes then stay in pending_, and idle() remains false.
    if (used == 0 || fault_) break;
    text.remove_prefix(used);
  }
  pending_.erase(0, pending_.size() - text.size());
}

std::size_t TerminalInterpreter::control_sequence(std::string_view text) {
  if (text.size() < 2) return 0;
  if (text[1] != '[') {
    return fault("an escape sequence other than a control sequence", text.substr(0, 2));
  }
  std::size_t end = 2;
  if (end < text.size() && text[end] == '?') ++end;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
  // No final byte yet: ESC [ 1 waits for the next feed, which parses it again from the escape.
  if (end == text.size()) {
    if (end > kLongestSequence) return fault("a control sequence that never ends", text);
    return 0;
  }
  const std::string_view sequence = text.substr(0, end + 1);
  const char final_byte = text[end];
  const bool is_private = text[2] == '?';
  // For ESC [ 12;40H, `end` is 7, so this takes 5 bytes from index 2: "12;40".
  const std::string_view parameters = text.substr(is_private ? 3 : 2, end - (is_private ? 3 : 2));
  if (is_private) {
    if (parameters != "7" || (final_byte != 'l' && final_byte != 'h')) {
      return fault("a private mode other than autowrap", sequence);
    }
    autowrap_ = final_byte == 'h';
  } else if (final_byte == 'H') {
    // Without a separator the row takes the whole text and the column stays empty, which is a
    // fault. A third parameter fails too, as "40;1" is no number.
    const std::size_t separator = parameters.find(';');
    const auto row = number(parameters.substr(0, separator));
    const auto column = separator == std::string_view::npos
                            ? std::nullopt
                            : number(parameters.substr(separator + 1));
    if (!row || !column) return fault("a cursor position without row and column", sequence);
    if (*row < 1 || *row > static_cast<int>(grid_.size()) || *column < 1 ||
        *column > columns_) {
      return fault("a cursor position off the screen", sequence);
    }
    // Set only after both range checks, because glyph() indexes the grid with them unchecked.
    row_ = *row;
    column_ = *column;
  } else if (final_byte == 'J') {
    if (parameters != "2") return fault("an erase other than the whole screen", sequence);
    // The cursor stays where it was; only the cells change.
    for (Row& row : grid_) row.fill(blank());
  } else if (final_byte == 'm') {
    select_graphic_rendition(parameters);
  } else {
    return fault("an unknown control sequence", sequence);
  }
  // select_graphic_rendition() returns nothing, so its fault shows only here.
  return fault_ ? 0 : sequence.size();
}

void TerminalInterpreter::select_graphic_rendition(std::string_view parameters) {
  // Parameters apply from left to right: "0;97;40" resets, sets foreground 8 + 7 = 15, then the
  // black background. A reset placed last would undo the others.
  while (true) {
    const std::size_t separator = parameters.find(';');
    const auto value = number(parameters.substr(0, separator));
    if (!value) {
      fault("colours with an empty parameter", parameters);
      return;
    }
    if (*value == 0) {
      foreground_ = kNoColour;
      black_background_ = false;
    } else if (*value >= 30 && *value <= 37) {
      // 31 has index 1 and becomes 4, the PC's red; 91 becomes 8 + 4 = 12 below.
      foreground_ = kPcColourOfEcma[static_cast<std::size_t>(*value - 30)];
    } else if (*value >= 90 && *value <= 97) {
      foreground_ = 8 + kPcColourOfEcma[static_cast<std::size_t>(*value - 90)];
    } else if (*value == 40) {
      black_background_ = true;
    } else {
      fault("a rendition that is no colour of the PC", parameters);
      return;
    }
    if (separator == std::string_view::npos) return;
    parameters.remove_prefix(separator + 1);
  }
}

std::size_t TerminalInterpreter::glyph(std::string_view text) {
  const std::size_t length = utf8_length(static_cast<unsigned char>(text.front()));
  if (length == 0) return fault("a byte that starts no UTF-8 character", text.substr(0, 1));
  // The character is split between feeds; nothing is stored until the rest arrives.
  if (text.size() < length) return 0;
  const std::string_view character = text.substr(0, length);
  // Not only no C0 control: no C1 control either, which a terminal may take as UTF-8 too.
  const std::optional<char32_t> code_point = decode_utf8(character);
  if (!code_point) return fault("a malformed UTF-8 character", character);
  if (*code_point < 0x20 || (*code_point >= 0x7F && *code_point < 0xA0)) {
    return fault("a control character", character);
  }
  const auto found = glyphs().byte_of.find(character);
  if (found == glyphs().byte_of.end()) {
    return fault("a character that is no glyph of the code page", character);
  }
  // Rows streamed at the bottom go out with autowrap on, which costs some terminals less, but
  // none of them is long enough to wrap.
  if (autowrap_ && row_ != static_cast<int>(grid_.size())) {
    return fault("a glyph written with autowrap on away from the bottom row", character);
  }
  if (column_ > columns_) return fault("a glyph written past the last column", character);
  grid_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
      Cell{found->second, colour()};
  ++column_;
  return length;
}

// The only line feed the display sends scrolls, from column 1 of the bottom row.
void TerminalInterpreter::line_feed() {
  if (row_ != static_cast<int>(grid_.size()) || column_ != 1) {
    fault("a line feed away from the start of the bottom row", "\n");
    return;
  }
  // The top row must be saved before the move below overwrites it. The cursor stays at column 1 of
  // the bottom row.
  scrolled_off_.push_back(grid_.front());
  std::move(grid_.begin() + 1, grid_.end(), grid_.begin());
  grid_.back().fill(blank());
}

// A foreground counts only over the black background; on the terminal's own background the cell
// has no PC colour.
int TerminalInterpreter::colour() const { return black_background_ ? foreground_ : kNoColour; }

// A blank in the current colours, as an erase or a scroll leaves it.
TerminalInterpreter::Cell TerminalInterpreter::blank() const {
  return Cell{glyphs().first_with_glyph[' '], colour()};
}

bool TerminalInterpreter::same(const Row& shown, const console::Row& row) {
  const auto& first_with_glyph = glyphs().first_with_glyph;
  return std::equal(shown.begin(), shown.end(), row.begin(),
                    [&](const Cell& a, const console::Cell& b) {
                      // Only the model's byte is mapped, since the shown cell already holds the
                      // first byte with its glyph.
                      return a.byte == first_with_glyph[b.byte] && a.colour == b.colour;
                    });
}

bool TerminalInterpreter::shows(int number, const console::Row& row) const {
  // Rows are numbered from 1, and the number is not checked.
  return same(grid_[static_cast<std::size_t>(number - 1)], row);
}

bool TerminalInterpreter::shows_cut(int number, const console::Row& row, bool with_colours) const {
  const auto& first_with_glyph = glyphs().first_with_glyph;
  const Row& shown = grid_[static_cast<std::size_t>(number - 1)];
  return std::equal(shown.begin(), shown.begin() + columns_, row.begin(),
                    [&](const Cell& a, const console::Cell& b) {
                      return a.byte == first_with_glyph[b.byte] &&
                             (!with_colours || a.colour == b.colour);
                    });
}

std::string TerminalInterpreter::text_of(const Row& row) {
  const std::uint8_t blank = glyphs().first_with_glyph[' '];
  std::string text;
  // The blank glyph may be stored as a byte other than 0x20, so it is turned back into a space for
  // the trimming below.
  for (const Cell& cell : row) text += static_cast<char>(cell.byte == blank ? ' ' : cell.byte);
  // On a blank row the search gives npos, and adding 1 wraps to 0, leaving an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<TerminalInterpreter::Row> TerminalInterpreter::take_scrolled_off() {
  return std::exchange(scrolled_off_, {});
}

std::size_t TerminalInterpreter::fault(std::string_view what, std::string_view bytes) {
  // A later fault must not replace the first, which is the one that explains the rest.
  if (fault_) return 0;
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string report(what);
  report += ':';
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    // A tab reads "a control byte: 09". The unsigned value keeps bytes from 0x80 up from giving a
    // negative index.
    report += {' ', kHex[value >> 4], kHex[value & 0x0F]};
  }
  fault_ = std::move(report);
  return 0;
}

}  // namespace kovre::testing
