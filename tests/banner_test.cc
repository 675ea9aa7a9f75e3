/*
 * Checks the shape of what banner returns rather than its full text: the widths, the bytes the
 * logo may use and where the labels sit in the rule. Index 0 is the title, 1 to 7 the logo, 8 the
 * rule and 9 the empty line; failure messages count from one.
 */
#include "run/banner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kovre::run {
namespace {

constexpr std::string_view kCredit = "the KOVRE authors";
constexpr std::string_view kCategory = "path list tool";

// An empty line passes too, so that a certain byte is really used needs a check of its own.
bool drawn_with_logo_bytes(std::string_view line, std::string_view allowed) {
  return line.find_first_not_of(allowed) == std::string_view::npos;
}

TEST(Banner, TitleLineThenEightLogoLinesThenAnEmptyLine) {
  const auto& lines = banner();
  EXPECT_EQ(lines[0], std::string(17, ' ') + "KOVRE v1.O");
  EXPECT_EQ(lines[1].size(), 65u);
  for (std::size_t i = 2; i <= 8; ++i) EXPECT_EQ(lines[i].size(), 79u) << "line " << i + 1;
  EXPECT_EQ(lines[9], "");
  // The logo's top edge ends where its last letter does; it has no blanks to spare.
  EXPECT_NE(lines[1].back(), ' ');
}

TEST(Banner, TheLogoIsDrawnWithItsOwnBytesOnlyAndUsesTheBarAndTheFill) {
  constexpr std::string_view kLogoBytes = "_=/\\'( \xB3\xAB";
  const auto& lines = banner();
  // Gathered over all seven lines, since a single line may lack either byte.
  bool bar = false;
  bool fill = false;
  for (std::size_t i = 1; i <= 7; ++i) {
    EXPECT_TRUE(drawn_with_logo_bytes(lines[i], kLogoBytes)) << "line " << i + 1;
    bar = bar || lines[i].find('\xB3') != std::string::npos;
    fill = fill || lines[i].find('\xAB') != std::string::npos;
  }
  EXPECT_TRUE(bar);
  EXPECT_TRUE(fill);
}

TEST(Banner, TheRuleCarriesTheCreditAtItsLeftAndTheCategoryAtItsRight) {
  const std::string& rule = banner()[8];
  const std::size_t credit = rule.find(kCredit);
  const std::size_t category = rule.find(kCategory);
  ASSERT_NE(credit, std::string::npos);
  ASSERT_NE(category, std::string::npos);
  // At most nine bytes may stand outside each label, so the edges can change a little without
  // breaking the test.
  EXPECT_LT(credit, 10u);
  EXPECT_GT(category + kCategory.size(), rule.size() - 10);
  // Between and around the labels: "=" broken by "\/" marks.
  std::string marks = rule;
  // The category goes first: it lies further right, so removing it leaves the credit's offset
  // valid.
  marks.replace(category, kCategory.size(), "");
  marks.replace(credit, kCredit.size(), "");
  EXPECT_TRUE(drawn_with_logo_bytes(marks, "=\\/ "));
  EXPECT_NE(marks.find("=\\/"), std::string::npos);
  EXPECT_EQ(marks.find("\\\\"), std::string::npos);
  EXPECT_EQ(marks.find("//"), std::string::npos);
}

}  // namespace
}  // namespace kovre::run
