// Code page 850, the program's character set: the Unicode form of each byte, for names handed
// to the host as UTF-8, and the upper-casing rule by which names are compared and shown.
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

// Appends a code point of the Basic Multilingual Plane (all that code page 850 text needs)
// in UTF-8.
void append_utf8(std::string& out, char32_t code_point);
// Returns the text in UTF-8.
std::string to_utf8(std::string_view cp850);
// Returns the text in code page 850, or nothing when it is not well-formed UTF-8 or holds a
// character the code page lacks.
std::optional<std::string> from_utf8(std::string_view utf8);

// Returns the byte or text upper-cased: a-z become A-Z and the accented small letters their
// capitals; ÿ, ª and º, whose capitals the code page lacks, become Y, A and O. Every other
// byte stays as it is.
std::uint8_t upper(std::uint8_t byte);
std::string upper(std::string_view text);

}  // namespace kovre::cp850
