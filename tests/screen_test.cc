#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/number_format.h"
#include "screen_text.h"

namespace kovre::console {
namespace {

using testing::row_text;

// All 80 bytes of the row.
std::string row_text(const Screen& screen, int number) {
  return testing::row_bytes(screen.row(number));
}

struct FitCase {
  int column;
  std::size_t length;
  int row_after;
  int column_after;
};

// Items written on row 3 of a 10-row screen.
TEST(ScreenFitRule, ItemThatDoesNotFitStartsOnTheNextRowUnlessAtColumnOne) {
  const std::vector<FitCase> cases = {
      {10, 71, 3, 81},  // exactly 81 - c: fills the row, the cursor rests just past it
      {10, 70, 3, 80},  // one short: stays on the row
      {10, 72, 4, 73},  // one more: a line end first, then the item at column 1
      {1, 84, 4, 5},    // too long even for a whole row: written whole, wrapping
      {1, 80, 3, 81},
      {80, 1, 3, 81},
      {80, 2, 4, 3},
      {5, 0, 3, 5},  // an empty item changes nothing
  };
  for (const FitCase& c : cases) {
    Screen screen(10);
    screen.move_to(3, c.column);
    screen.write(std::string(c.length, 'x'));
    EXPECT_EQ(screen.cursor_row(), c.row_after) << c.column << "+" << c.length;
    EXPECT_EQ(screen.cursor_column(), c.column_after) << c.column << "+" << c.length;
  }
}

TEST(ScreenFitRule, WrappedItemKeepsItsTailOnTheNextRowWithoutALineEnd) {
  Screen screen(10);
  screen.move_to(2, 1);
  screen.write(std::string(80, 'a') + "bcde");
  EXPECT_EQ(row_text(screen, 2), std::string(80, 'a'));
  EXPECT_EQ(row_text(screen, 3).substr(0, 5), "bcde ");
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 5);
}

TEST(ScreenFitRule, ItemMovedToTheNextRowLeavesTheOldRowAsItWas) {
  Screen screen(10);
  screen.write("0123456789");
  screen.write(std::string(71, 'y'));
  EXPECT_EQ(row_text(screen, 1), "0123456789" + std::string(70, ' '));
  EXPECT_EQ(row_text(screen, 2), std::string(71, 'y') + std::string(9, ' '));
}

TEST(ScreenLineEnd, MovesToColumnOneOfTheNextRow) {
  Screen screen(10);
  screen.write("abc");
  screen.line_end();
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);
  screen.line_end();  // an empty item with a line end only ends the line
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(row_text(screen, 2), std::string(80, ' '));
}

class RecordingObserver : public ScrollObserver {
 public:
  void row_scrolled_off(const Row& row) override { rows.push_back(row_text(row)); }
  std::vector<std::string> rows;
};

TEST(ScreenScroll, LineEndAndWrapOnTheLastRowScrollUpAndKeepTheCursorThere) {
  Screen screen(3);
  RecordingObserver observer;
  screen.set_scroll_observer(&observer);
  screen.write("one");
  screen.line_end();
  screen.write("two");
  screen.line_end();
  screen.write("three");
  screen.line_end();  // on the last row: scrolls
  EXPECT_EQ(observer.rows, (std::vector<std::string>{"one"}));
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(row_text(screen, 1).substr(0, 3), "two");
  EXPECT_EQ(row_text(screen, 2).substr(0, 5), "three");
  EXPECT_EQ(row_text(screen, 3), std::string(80, ' '));

  // An 84-byte item at the start of the last row wraps past it and scrolls once more.
  screen.move_to(3, 1);
  screen.write(std::string(82, 's') + "zz");
  EXPECT_EQ(row_text(screen, 2), std::string(80, 's'));
  EXPECT_EQ(row_text(screen, 3).substr(0, 5), "sszz ");
  EXPECT_EQ(observer.rows, (std::vector<std::string>{"one", "two"}));
}

// A byte in column 80 does not move the cursor on by itself: what comes next does, once.
TEST(ScreenScroll, FullRowIsFollowedByTheNextLineWithoutAnEmptyRow) {
  Screen screen(3);
  RecordingObserver observer;
  screen.set_scroll_observer(&observer);
  screen.move_to(2, 1);
  screen.write(std::string(80, 'a'));
  screen.line_end();
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 1);

  // On the last row the line end scrolls once, and the next line is written on that row.
  screen.write(std::string(80, 'b'));
  screen.line_end();
  screen.write("c");
  EXPECT_EQ(observer.rows.size(), 1u);
  EXPECT_EQ(row_text(screen, 2), std::string(80, 'b'));
  EXPECT_EQ(row_text(screen, 3).substr(0, 2), "c ");

  // Just past column 80 nothing fits: an item starts on the next row, with no empty row.
  screen.move_to(1, 1);
  screen.write(std::string(80, 'd'));
  screen.write("ef");
  EXPECT_EQ(row_text(screen, 2).substr(0, 3), "ef" + std::string(1, 'b'));
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 3);
  screen.move_to(1, 1);
  screen.write(std::string(80, 'd'));
  screen.write("");  // an empty item still fits and changes nothing
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 81);
}

TEST(ScreenColour, WritesUseTheColourInForceAndOldTextKeepsItsOwn) {
  Screen screen(5);
  screen.set_colour(kBrightWhite);
  screen.write("A");
  screen.set_colour(kLightGrey);
  screen.write("B");
  EXPECT_EQ(screen.row(1)[0], (Cell{'A', kBrightWhite}));
  EXPECT_EQ(screen.row(1)[1], (Cell{'B', kLightGrey}));
  screen.set_colour(0x1F);  // only 16 foreground colours
  EXPECT_EQ(screen.colour(), 0x0F);
}

TEST(ScreenClear, BlanksEveryCellInTheCurrentColourAndHomesTheCursor) {
  Screen screen(4);
  screen.move_to(4, 70);
  screen.write("text");
  screen.set_colour(kBrightWhite);
  screen.clear();
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  for (int r = 1; r <= 4; ++r) {
    for (const Cell& cell : screen.row(r)) EXPECT_EQ(cell, (Cell{' ', kBrightWhite}));
  }
}

TEST(ScreenMove, PositionsOutsideTheScreenAreClampedToItsEdge) {
  Screen screen(25);
  screen.move_to(0, 0);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  screen.move_to(99, 81);
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_column(), 80);
}

TEST(NumberFormat, WholeNumbersInFullBetweenBlanks) {
  EXPECT_EQ(format_number(0), " 0 ");
  EXPECT_EQ(format_number(4), " 4 ");
  EXPECT_EQ(format_number(12), " 12 ");
  EXPECT_EQ(format_number(16777217), " 16777217 ");
  EXPECT_EQ(format_number(20000000000ULL), " 20000000000 ");
}

}  // namespace
}  // namespace kovre::console
