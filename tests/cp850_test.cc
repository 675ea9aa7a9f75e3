#include "cp850/cp850.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>

namespace kovre::cp850 {
namespace {

TEST(Cp850Test, UpperCasesByTheProgramsRule) {
  struct Case {
    std::uint8_t byte;
    std::uint8_t upper;
  };
  const Case kCases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'`', '`'},   {'{', '{'},
      {0x81, 0x9A}, {0x82, 0x90}, {0x87, 0x80}, {0x94, 0x99}, {0xA4, 0xA5},
      {0xEC, 0xED}, {0x98, 'Y'},  {0xA6, 'A'},  {0xA7, 'O'},  {0x90, 0x90},
      {0xD0, 0xD0}, {0xD5, 0xD5}, {0xE1, 0xE1}, {0xFF, 0xFF},
  };
  for (const Case& c : kCases) EXPECT_EQ(upper(c.byte), c.upper) << int{c.byte};
  EXPECT_EQ(upper("c:\\data\\\x82t\x82.lst"), "C:\\DATA\\\x90T\x90.LST");
}

// Every capital the rule gives is the Unicode capital of the small letter, except for the
// three letters whose capitals the code page lacks.
TEST(Cp850Test, CapitalsAreUnicodeCapitals) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  int changed = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const auto small = static_cast<std::uint8_t>(byte);
    const std::uint8_t capital = upper(small);
    if (byte < 0x80) {
      EXPECT_EQ(capital, byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte) << byte;
    } else if (capital != small) {
      ++changed;
      if (small == 0x98 || small == 0xA6 || small == 0xA7) continue;
      EXPECT_EQ(static_cast<char32_t>(std::towupper(static_cast<wint_t>(to_unicode(small)))),
                to_unicode(capital))
          << byte;
    }
  }
  EXPECT_EQ(changed, 32);
  std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(Cp850Test, MapsBytesToUnicode) {
  struct Case {
    std::uint8_t byte;
    char32_t code_point;
  };
  const Case kCases[] = {
      {0x41, U'A'},      {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9F, U'\u0192'},
      {0xB0, U'\u2591'}, {0xD5, U'\u0131'}, {0xF2, U'\u2017'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : kCases) EXPECT_EQ(to_unicode(c.byte), c.code_point) << int{c.byte};
  EXPECT_EQ(to_utf8("\x82t\x82 \xB0"), "\u00E9t\u00E9 \u2591");
}

// Each length of UTF-8, up to the four bytes of a character beyond the Basic Multilingual
// Plane (which a Windows command line may hold).
TEST(Cp850Test, AppendsUtf8OfEveryLength) {
  const struct {
    char32_t code_point;
    const char* utf8;
  } cases[] = {{U'A', "A"}, {U'\u00E9', "\xC3\xA9"}, {U'\u65E5', "\xE6\x97\xA5"},
               {U'\uFFFD', "\xEF\xBF\xBD"}, {U'\U0001F600', "\xF0\x9F\x98\x80"}};
  for (const auto& item : cases) {
    std::string utf8;
    append_utf8(utf8, item.code_point);
    EXPECT_EQ(utf8, item.utf8) << static_cast<unsigned>(item.code_point);
  }
}

// The way back finds each byte again, so no two bytes share a code point.
TEST(Cp850Test, EveryByteSurvivesTheWayThroughUtf8) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte.push_back(static_cast<char>(byte));
  EXPECT_EQ(from_utf8(to_utf8(every_byte)), every_byte);
}

// Each byte is one UTF-16 unit, its code point, and comes back from it.
TEST(Cp850Test, EveryByteSurvivesTheWayThroughUtf16) {
  std::string every_byte;
  std::u16string expected;
  for (int byte = 0; byte < 256; ++byte) {
    every_byte.push_back(static_cast<char>(byte));
    expected.push_back(static_cast<char16_t>(to_unicode(static_cast<std::uint8_t>(byte))));
  }
  std::u16string utf16 = u"C:";
  append_utf16(utf16, every_byte);
  EXPECT_EQ(utf16, u"C:" + expected);
  EXPECT_EQ(from_utf16(utf16), "C:" + every_byte);
}

TEST(Cp850Test, RefusesUtf16ItCannotRepresent) {
  const std::u16string kRefused[] = {
      u"\u20AC",       // the euro sign, which the code page lacks
      u"a\U0001F600",  // a surrogate pair
      {u'a', 0xD800},  // a lone surrogate
  };
  for (const std::u16string& text : kRefused) {
    EXPECT_EQ(from_utf16(text), std::nullopt) << text.size();
  }
}

TEST(Cp850Test, RefusesUtf8ItCannotRepresent) {
  const char* const kRefused[] = {
      "\xE2\x82\xAC",      // the euro sign, which the code page lacks
      "\xC3",              // truncated
      "\xC0\x80",          // an overlong NUL
      "\xE0\x80\xAF",      // an overlong slash
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xE9t\xE9",         // Latin-1, not UTF-8
      "a\x80",             // a stray continuation byte
  };
  for (const char* text : kRefused) EXPECT_EQ(from_utf8(text), std::nullopt) << text;
}

}  // namespace
}  // namespace kovre::cp850
