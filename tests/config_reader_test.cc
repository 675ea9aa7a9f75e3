/*
 * Feeds ConfigReader from strings and checks the two items it gives, or the number, site and hint
 * of the failure. The items are read in a fixed order, the path list's name and then the
 * listing's, from one reader that keeps its place between the calls. Two tables hold the syntax
 * and the early ends of the stream; the tests after them hold the size limit and the reads
 * themselves, which the input's plan can count or make fail.
 */
#include "run/config_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect_fatal.h"
#include "fake_file_system.h"

namespace kovre::run {
namespace {

using namespace std::string_literals;
using failure::Site;
using testing::Call;
using testing::StringInput;

// config is a std::string because a case holds NUL bytes, which would end a plain character
// pointer's text.
struct TwoItems {
  const char* what;
  std::string config;
  std::string first;
  std::string second;
};

// Outside quotes a comma, a CR or a CR LF ends an item, but an LF does not. In "A\r\n\r\nB" the
// first CR LF ends A and the second ends an empty item, so B is not reached. In "A\n\rB\r\nC" the
// LF and the CR after it are dropped, giving AB, and the next CR LF ends it. Literals such as
// "\xBF" "B" are split because the hexadecimal escape would otherwise take the B as a further
// digit.
const std::vector<TwoItems> kTwoItemCases = {
    {"two lines", "C:\\DATA\\PATHS.LST\r\nC:\\DATA\\AREAS.LST\r\n", "C:\\DATA\\PATHS.LST",
     "C:\\DATA\\AREAS.LST"},
    {"one line, a comma between", "C:\\DATA\\PATHS.LST,C:\\DATA\\AREAS.LST", "C:\\DATA\\PATHS.LST",
     "C:\\DATA\\AREAS.LST"},
    {"quotes keep commas and spaces", "\"C:\\DATA\\MY, LIST.TXT\"\r\nB", "C:\\DATA\\MY, LIST.TXT",
     "B"},
    {"quotes keep line ends and leading blanks", "\" \tA\r\nB \",C", " \tA\r\nB ", "C"},
    {"spaces then a comma after the closing quote", "\"A\"   ,B", "A", "B"},
    {"spaces then CR LF after the closing quote", "\"A\"  \r\nB", "A", "B"},
    {"another byte after the closing quote starts the next item", "\"A\"B,C", "A", "B"},
    {"a quote inside a plain item is kept", "A\"B,C", "A\"B", "C"},
    {"a lone CR ends an item", "A\rB", "A", "B"},
    {"a CR LF is consumed whole", "A\r\n\r\nB", "A", ""},
    {"an LF inside an item is dropped", "A\nB,C", "AB", "C"},
    {"so is a CR right after a dropped LF", "A\n\rB\r\nC", "AB", "C"},
    {"spaces before an item are skipped", "   A,   B", "A", "B"},
    {"leading TABs are dropped, later ones kept", "\t\tA\tB,\tC", "A\tB", "C"},
    {"spaces after leading TABs stay", "\t A,B", " A", "B"},
    {"trailing spaces are removed, inner ones kept", "A B   ,C D \r\n", "A B", "C D"},
    {"a trailing TAB is kept", "A\t ,B", "A\t", "B"},
    {"NUL bytes are dropped from every item", "A\0B,\"C\0D\""s, "AB", "CD"},
    {"an empty first line gives an empty first item", "\r\nB", "", "B"},
    {"two commas give two empty items", ",,", "", ""},
    {"code page 850 bytes pass through", "\x82t\xE9,\xB3\xAB", "\x82t\xE9", "\xB3\xAB"},
    {"1Ah ends the stream", "A\r\nB\x1A,C", "A", "B"},
    {"an unclosed quote runs to the end", "A,\"B,C\r\nD", "A", "B,C\r\nD"},
    {"a byte order mark at the start is skipped", "\xEF\xBB\xBF  \"A\",B", "A", "B"},
    {"a byte order mark later is part of the item", "A,\xEF\xBB\xBF" "B", "A", "\xEF\xBB\xBF" "B"},
    {"a part of a byte order mark is kept", "\xEF\xBB" "A,B", "\xEF\xBB" "A", "B"},
};

// Whatever the reads hand out at a time, the items are the same.
TEST(ConfigReader, ReadsTwoItems) {
  for (const TwoItems& item : kTwoItemCases) {
    // 1000 hands over each of these streams at once. One, two and three bytes put the breaks
    // inside a CR LF, a byte order mark or the blanks after a closing quote, where the reader has
    // to carry its state over to the next read.
    for (const std::size_t chunk :
         {std::size_t{1000}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      StringInput input(item.config, chunk);
      ConfigReader reader(input);
      EXPECT_EQ(reader.read_item(run::kPathListItem), item.first) << item.what;
      EXPECT_EQ(reader.read_item(run::kListingItem), item.second) << item.what;
    }
  }
}

// site tells which of the two reads ran out, as both raise the same number.
struct PastEnd {
  const char* what;
  std::string config;
  Site site;
  failure::Hint hint;
};

// Only LF line ends that ran the names together get the hint about them: not a file of one
// line, nor an LF inside quotes.
TEST(ConfigReader, AStreamEndingBeforeAnItemRaises62AtThatItemNamingTheFile) {
  using failure::Hint;
  // In "C:\A.LST\nC:\B.LST\n" both LFs are dropped, so the first item is C:\A.LSTC:\B.LST and
  // nothing is left for the second. With "PATHS.LST\r\n" the line end goes with the first item and
  // does not start an empty second one; a second item needs at least one more byte or separator.
  const std::vector<PastEnd> cases = {
      {"an empty file", "", Site::kConfigFirstItem, Hint::kNone},
      {"only a byte order mark", "\xEF\xBB\xBF", Site::kConfigFirstItem, Hint::kNone},
      {"only spaces", "   ", Site::kConfigFirstItem, Hint::kNone},
      {"1Ah first", "\x1A" "A,B", Site::kConfigFirstItem, Hint::kNone},
      {"one line", "C:\\DATA\\PATHS.LST\r\n", Site::kConfigSecondItem, Hint::kNone},
      {"one line without its line end", "PATHS.LST", Site::kConfigSecondItem, Hint::kNone},
      {"one item ended by 1Ah", "A\x1A\r\nB", Site::kConfigSecondItem, Hint::kNone},
      {"LF line ends run both names together", "C:\\A.LST\nC:\\B.LST\n",
       Site::kConfigSecondItem, Hint::kLineFeedLineEnds},
      {"one line ended by LF", "PATHS.LST\n", Site::kConfigSecondItem, Hint::kLineFeedLineEnds},
      {"an LF inside quotes", "\"A\nB\"", Site::kConfigSecondItem, Hint::kNone},
      {"a closed quote at the very end", "\"A\"   ", Site::kConfigSecondItem, Hint::kNone},
  };
  for (const PastEnd& item : cases) {
    StringInput input(item.config);
    ConfigReader reader(input);
    // Both reads are in the checked call, since some cases fail at the first and others at the
    // second.
    testing::expect_fatal(
        [&] {
          reader.read_item(run::kPathListItem);
          reader.read_item(run::kListingItem);
        },
        failure::error::kInputPastEnd, item.site, item.what,
        {.file = "kovre.cnf", .hint = item.hint});
  }
}

TEST(ConfigReader, AnItemOfMoreThan32767BytesRaises14AtThatItem) {
  const std::string longest(kMaxItemSize, 'X');
  // The quotes and the leading TAB do not count, but a blank with a byte after it does: the third
  // item has 32767 + 2 = 32769 bytes. The one of ten million bytes goes far past the limit rather
  // than just over it.
  const std::vector<std::string> too_long = {
      longest + "X",
      "\"" + longest + "X\"",
      "\t" + longest + " X",
      std::string(10'000'000, 'X'),
  };
  for (const std::string& item : too_long) {
    StringInput input("A," + item);
    ConfigReader reader(input);
    EXPECT_EQ(reader.read_item(run::kPathListItem), "A");
    testing::expect_fatal([&] { reader.read_item(run::kListingItem); },
                          failure::error::kOutOfStringSpace, Site::kConfigSecondItem,
                          std::to_string(item.size()) + " bytes");
  }
}

TEST(ConfigReader, ItemsOfTheLongestLengthAreReadWhateverTheDroppedBytesAroundThem) {
  const std::string longest(kMaxItemSize, 'X');
  // The limit is on the bytes kept. The two TABs and the 100,000 trailing blanks of the first item
  // are dropped, so it still has exactly 32767; a reader that counted blanks before knowing
  // whether another byte follows would refuse it.
  StringInput input("\t\t" + longest + std::string(100'000, ' ') + ",\"" + longest + "\"" +
                    std::string(100'000, '\n'));
  ConfigReader reader(input);
  EXPECT_EQ(reader.read_item(run::kPathListItem), longest);
  EXPECT_EQ(reader.read_item(run::kListingItem), longest);
}

TEST(ConfigReader, WhatFollowsTheSecondItemIsNeverRead) {
  StringInput input("A,B\r\n" + std::string(1'000'000, '?'));
  // The first read brings both items. A second one would raise, and the count below shows that
  // none was tried.
  input.plan().fail(Call::kRead, 2, failure::error::kDeviceIoError);
  ConfigReader reader(input);
  EXPECT_EQ(reader.read_item(run::kPathListItem), "A");
  EXPECT_EQ(reader.read_item(run::kListingItem), "B");
  EXPECT_EQ(input.plan().count(Call::kRead), 1);
}

TEST(ConfigReader, AFailedReadRaisesItsNumberAtTheRead) {
  StringInput input("A,B");
  // The reader is built outside the checked call, so the failure has to come from read_item and
  // not from the constructor. Its site is the read, not the item being read.
  input.plan().fail(Call::kRead, 1, failure::error::kDeviceIoError);
  ConfigReader reader(input);
  testing::expect_fatal([&] { reader.read_item(run::kPathListItem); },
                        failure::error::kDeviceIoError, Site::kConfigRead);
}

}  // namespace
}  // namespace kovre::run
