// Code page 850, the program's character set: the Unicode form of each byte, for names handed
// to the host as UTF-8 or UTF-16, and the upper-casing rule by which names are compared and
// shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovre::cp850 {

// Returns the Unicode code point a byte stands for; bytes below 80h are ASCII.
char32_t to_unicode(std::uint8_t byte);
// Returns the byte that stands for a code point, or nothing when the code page has none.
std::optional<std::uint8_t> from_unicode(char32_t code_point);

// Appends a code point in UTF-8 (code page 850 text needs the Basic Multilingual Plane only;
// a command line from Windows may hold any).
void append_utf8(std::string& out, char32_t code_point);
// Returns the text in UTF-8.
std::string to_utf8(std::string_view cp850);
// Returns the text in code page 850, or nothing when it is not well-formed UTF-8 or holds a
// character the code page lacks.
std::optional<std::string> from_utf8(std::string_view utf8);

// UTF-16 in strings of 16-bit units: char16_t, or wchar_t where it has 16 bits (Windows).
template <typename Unit>
concept Utf16Unit = sizeof(Unit) == 2;

// Appends the text in UTF-16. Every character of the code page lies in the Basic
// Multilingual Plane, so each byte is one unit.
template <Utf16Unit Unit>
void append_utf16(std::basic_string<Unit>& out, std::string_view cp850) {
  for (const char byte : cp850) {
    out += static_cast<Unit>(to_unicode(static_cast<std::uint8_t>(byte)));
  }
}

// Returns the UTF-16 text in code page 850, or nothing when it holds a character the code page
// lacks (a surrogate, of a pair or alone, is one of them).
template <Utf16Unit Unit>
std::optional<std::string> from_utf16(const std::basic_string<Unit>& utf16) {
  std::string cp850;
  for (const Unit unit : utf16) {
    const std::optional<std::uint8_t> byte = from_unicode(static_cast<char16_t>(unit));
    if (!byte) return std::nullopt;
    cp850.push_back(static_cast<char>(*byte));
  }
  return cp850;
}

// Returns the byte or text upper-cased: a-z become A-Z and the accented small letters their
// capitals; ÿ, ª and º, whose capitals the code page lacks, become Y, A and O. Every other
// byte stays as it is.
std::uint8_t upper(std::uint8_t byte);
std::string upper(std::string_view text);

}  // namespace kovre::cp850
