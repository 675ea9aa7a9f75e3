/*
 * Converts text between code page 850 and Unicode and upper-cases it byte by byte. One table of
 * 128 code points serves both directions: indexed to go out, searched to come back. UTF-8 input
 * passes through a strict decoder, then the search, and the first failure in either drops the
 * whole result. Upper-casing reads a second table, built at compile time, so nothing here changes
 * while the program runs.
 */
#include "cp850/cp850.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kovre::cp850 {
namespace {

// Bytes 80h to FFh, in order.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Small letter → capital, for the bytes from 80h up; a-z are handled by their range.
constexpr std::pair<std::uint8_t, std::uint8_t> kUpperPairs[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
    {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
    {0x97, 0xEB}, {0x98, 0x59}, {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0},
    {0xA3, 0xE9}, {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F}, {0xC6, 0xC7}, {0xE4, 0xE5},
    {0xE7, 0xE8}, {0xEC, 0xED},
};

// Starts from the identity with a-z folded, then lays the pairs over it. The capitals in the pairs
// are not small letters themselves, so upper-casing twice gives the same as once.
constexpr std::array<std::uint8_t, 256> make_upper_table() {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    table[byte] = static_cast<std::uint8_t>(byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte);
  }
  for (const auto& [small, capital] : kUpperPairs) table[small] = capital;
  return table;
}

constexpr std::array<std::uint8_t, 256> kUpper = make_upper_table();

// Decodes one character at text[at], advancing at; nothing for a malformed sequence
// (truncated, overlong, a surrogate or beyond U+10FFFF).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
  // The caller must pass at below text.size(); only the continuation bytes are checked against the
  // end.
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  if (lead < 0x80) return lead;
  // C0h and C1h could only start overlong forms; F5h and above lie beyond U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return std::nullopt;
  // Bytes that must follow the lead, which also picks the smallest value that length may encode.
  int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  const char32_t smallest = kSmallest[continuation];
  // Keeps the lead's payload bits: five, four or three for one, two or three continuation bytes.
  // E2 96 91 gives 2, then 96h, then 2591h.
  char32_t code_point = lead & (0x3F >> continuation);
  for (; continuation > 0; --continuation) {
    if (at == text.size()) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(text[at++]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  // The lead check cannot catch these: E0 80 80 decodes to 0, below 800h, and F4 90 80 80 to
  // 110000h.
  if (code_point < smallest || code_point > 0x10FFFF) return std::nullopt;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return std::nullopt;
  return code_point;
}

}  // namespace

// Picks the shortest form by range and puts six bits in each continuation byte. E9h becomes C3 A9:
// C0h with 3, then 80h with 29h.
void append_utf8(std::string& out, char32_t code_point) {
  const auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

char32_t to_unicode(std::uint8_t byte) {
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

// The position in the table plus 80h is the byte: E9h is found at index 2, giving 82h. Code points
// 80h to 9Fh are not in the table and yield nothing.
std::optional<std::uint8_t> from_unicode(char32_t code_point) {
  if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
  const auto found = std::find(kUpperHalf.begin(), kUpperHalf.end(), code_point);
  if (found == kUpperHalf.end()) return std::nullopt;
  return static_cast<std::uint8_t>(0x80 + (found - kUpperHalf.begin()));
}

std::string to_utf8(std::string_view cp850) {
  std::string utf8;
  // A lower bound only: a byte from 80h up takes two or three in UTF-8.
  utf8.reserve(cp850.size());
  for (const char byte : cp850) {
    append_utf8(utf8, to_unicode(static_cast<std::uint8_t>(byte)));
  }
  return utf8;
}

// Empty input gives an empty string, not nullopt.
std::optional<std::string> from_utf8(std::string_view utf8) {
  std::string cp850;
  // The loop has no step of its own; next_code_point consumes at least one byte a call, which is
  // what ends it.
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> code_point = next_code_point(utf8, at);
    if (!code_point) return std::nullopt;
    const std::optional<std::uint8_t> byte = from_unicode(*code_point);
    if (!byte) return std::nullopt;
    cp850.push_back(static_cast<char>(*byte));
  }
  return cp850;
}

std::uint8_t upper(std::uint8_t byte) { return kUpper[byte]; }

std::string upper(std::string_view text) {
  std::string upper(text);
  // Without the cast to unsigned, a char from 80h up could be negative and index before the table.
  for (char& byte : upper) byte = static_cast<char>(kUpper[static_cast<std::uint8_t>(byte)]);
  return upper;
}

}  // namespace kovre::cp850
