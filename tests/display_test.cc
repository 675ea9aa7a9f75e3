#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/plain_display.h"
#include "console/frame_pacing.h"
#include "drawn_terminal.h"
#include "string_output.h"
#include "terminal_interpreter.h"
#include "utf8.h"

namespace kovre::console {
namespace {

using namespace std::string_literals;

using testing::DrawnTerminal;
using testing::StringOutput;
using testing::TerminalInterpreter;

TEST(Glyphs, EveryByteShowsAsOnePrintableCharacterAndNoneIsAControl) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto shown = testing::code_points(glyph(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(shown.has_value() && shown->size() == 1) << byte;
    EXPECT_FALSE(testing::is_control(shown->front()))
        << "byte " << byte << " shows as control " << static_cast<long>(shown->front());
  }
  EXPECT_EQ(glyph(0x00), " ");
  EXPECT_EQ(glyph('A'), "A");
  EXPECT_EQ(glyph(0x01), "☺");
  EXPECT_EQ(glyph(0x1B), "←");
  EXPECT_EQ(glyph(0x7F), "⌂");
  EXPECT_EQ(glyph(0x82), "é");
  EXPECT_EQ(glyph(0xB3), "│");
  EXPECT_EQ(glyph(0xAB), "½");
  EXPECT_EQ(glyph(0xD5), "ı");
}

TEST(PlainDisplay, ShowsScrolledRowsThenTheScreenUpToItsLastNonBlankRow) {
  Screen screen(3);
  StringOutput output;
  PlainDisplay display(output);
  Console console(screen, display);
  console.clear();
  console.write_line("first");
  console.write_line("caf\x82 \x07\x1b[2J");  // bytes a path field could hold
  console.write_line("third   ");
  console.write("\0\0"s);
  console.beep();
  console.finish();
  EXPECT_EQ(output.text, "first\ncafé •←[2J\nthird\n");
}

// The report after the end starts at the cursor, as on a terminal: its first line end ends the
// cursor's row, so it stands on the row after it, whether that row was written or blank.
TEST(PlainDisplay, ReportFollowsOnTheRowAfterTheCursorsWithLineEndsAsLf) {
  const struct {
    const char* what;
    std::function<void(Console&)> screen;
    std::string log;
  } cases[] = {
      {"on an open line", [](Console& console) { console.write("* Open X... "); },
       "first\n* Open X...\nMémoire\nAppuyez\n"},
      {"just past a full row", [](Console& console) { console.write(std::string(80, 'x')); },
       "first\n" + std::string(80, 'x') + "\nMémoire\nAppuyez\n"},
      {"at the start of the next row", [](Console&) {},
       "first\n\nMémoire\nAppuyez\n"},
      {"rows below", [](Console& console) { console.move_to(4, 5); },
       "first\n\n\n\nMémoire\nAppuyez\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen(5);
    StringOutput output;
    PlainDisplay display(output);
    Console console(screen, display);
    console.write_line("first");
    c.screen(console);
    console.finish();
    display.write_through("\r\nM\x82moire\r\n");
    display.write_through("Appuyez\r\n");
    EXPECT_EQ(output.text, c.log);
  }
}

// A log read during the run, or after the run was killed, holds every line a line end has
// left, sent on to the device at once; an item written again and again in one place (the
// status line) waits, and a row goes out once, though it scrolls off after.
TEST(PlainDisplay, EachLineGoesOutWhenALineEndLeavesIt) {
  struct FlushedOutput : console::Output {
    void write(std::string_view bytes) override { text += bytes; }
    void flush() override { flushed = text; }
    std::string text;
    std::string flushed;
  };
  Screen screen(3);
  FlushedOutput output;
  PlainDisplay display(output);
  Console console(screen, display);
  console.clear();
  console.write("* Open... ");
  EXPECT_EQ(output.flushed, "");
  console.write_line("Ok!");
  EXPECT_EQ(output.flushed, "* Open... Ok!\n");
  for (const char* item : {"* A", "* B"}) {
    console.move_to(2, 1);
    console.write(item);
  }
  EXPECT_EQ(output.text, "* Open... Ok!\n");
  console.move_to(2, 1);
  console.write_line("* 2 directory... Ok!");
  EXPECT_EQ(output.flushed, "* Open... Ok!\n* 2 directory... Ok!\n");
  console.write_line("three");
  console.write_line("four");
  EXPECT_EQ(output.flushed, "* Open... Ok!\n* 2 directory... Ok!\nthree\nfour\n");
  console.write("five");
  console.finish();
  EXPECT_EQ(output.flushed, "* Open... Ok!\n* 2 directory... Ok!\nthree\nfour\nfive\n");
}

// Where the host's text files end their lines in CR LF (Windows), the log's lines and the
// report's do too; a clear leaves what is out in the log.
TEST(PlainDisplay, EndsLinesAsItIsToldAndKeepsWhatWasOutBeforeAClear) {
  Screen screen(3);
  StringOutput output;
  PlainDisplay display(output, "\r\n");
  Console console(screen, display);
  console.write_line("first");
  console.clear();
  console.write_line("second");
  console.write("* Open X... ");
  console.finish();
  display.write_through("\r\nM\x82moire\r\n");
  EXPECT_EQ(output.text, "first\r\nsecond\r\n* Open X...\r\nMémoire\r\n");
}

// The interrupted run's last line starts in column 1 and leaves the cursor in column 1.
TEST(ConsoleLineOfItsOwn, StartsInColumnOneOfTheCursorsRowOnlyWhereItIsBlankBeforeTheCursor) {
  const struct {
    const char* what;
    std::function<void(Console&)> before;
    std::vector<std::string> rows;
  } cases[] = {
      {"at column 1", [](Console&) {}, {"first", "* End", ""}},
      {"after text on the row", [](Console& c) { c.write("* Open X... "); },
       {"first", "* Open X...", "* End"}},
      {"after blanks only (a status item's last four)", [](Console& c) { c.write("    "); },
       {"first", "* End", ""}},
      {"just past a full row", [](Console& c) { c.write(std::string(80, 'x')); },
       {"first", std::string(80, 'x'), "* End"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen(4);
    StringOutput output;
    PlainDisplay display(output);
    Console console(screen, display);
    console.write_line("first");
    c.before(console);
    console.write_line_of_its_own("* End");
    EXPECT_EQ(console.cursor_column(), 1);
    const auto rows = static_cast<int>(c.rows.size());
    EXPECT_EQ(console.cursor_row(), c.rows.back().empty() ? rows : rows + 1);
    console.finish();
    std::string log;
    for (const std::string& row : c.rows) {
      if (!row.empty()) log += row + "\n";
    }
    EXPECT_EQ(output.text, log);
  }
}

// The colours are the contract here: each PC colour selects its ECMA-48 foreground on black.
TEST(TerminalDisplay, DrawsOnlyWhatChangedWithPcColoursMapped) {
  Screen screen(3);
  DrawnTerminal drawn(3);
  drawn.draw(screen);
  EXPECT_EQ(drawn.sent(), "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[1;1H");

  screen.set_colour(1);  // PC blue is ECMA-48 colour 4
  screen.write("A");
  screen.set_colour(kBrightWhite);
  screen.move_to(2, 78);
  screen.write("\x01\x1b");
  drawn.draw(screen);
  EXPECT_EQ(drawn.sent(), "\x1b[1;1H\x1b[0;34;40mA\x1b[2;78H\x1b[0;97;40m☺←\x1b[2;80H");

  drawn.draw(screen);  // nothing changed: only the cursor
  EXPECT_EQ(drawn.sent(), "\x1b[2;80H");
}

TEST(TerminalDisplay, NoByteOfACellReachesTheTerminalAsAControl) {
  Screen screen(3);
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  screen.write(all.substr(0, 160));
  DrawnTerminal drawn(3);
  drawn.draw(screen);
  const std::string out = drawn.sent();
  // Take out the display's own sequences; what is left must hold no control byte.
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b') {
      while (i < out.size() && !std::isalpha(static_cast<unsigned char>(out[i]))) ++i;
      continue;
    }
    text += out[i];
  }
  for (char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    EXPECT_FALSE(value < 0x20 || value == 0x7F) << "raw control " << int(value);
  }
  EXPECT_NE(text.find("☺☻♥"), std::string::npos);
}

std::vector<std::string> texts(const std::vector<TerminalInterpreter::Row>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(TerminalInterpreter::text_of(row));
  return texts;
}

std::vector<std::string> shown_texts(const TerminalInterpreter& terminal, int rows) {
  std::vector<std::string> texts;
  for (int number = 1; number <= rows; ++number) texts.push_back(terminal.text(number));
  return texts;
}

// Rows that scroll off go up through the terminal's top, in order, into its scrollback, once:
// on a terminal of the screen's size, on a taller one (from its own bottom row, where a line
// feed scrolls, the rows below the screen's staying blank), even with more rows than the
// terminal has; a shorter terminal never showed the rows that leave, so it gets none of them.
TEST(TerminalDisplay, RowsThatScrolledOffReachTheScrollbackInOrder) {
  const struct {
    const char* what;
    int screen_rows;
    int terminal_rows;
    int cursor_row;  // before the first drawing
    std::vector<std::string> lines;
    std::vector<std::string> scrollback;
    std::vector<std::string> shown;
  } cases[] = {
      {"the screen's size", 2, 2, 1, {"A", "B", "C"}, {"A", "B"}, {"C", ""}},
      {"taller", 2, 4, 1, {"A", "B", "C"}, {"A", "B"}, {"C", "", "", ""}},
      {"taller, more rows than it has", 2, 4, 1, {"A", "B", "C", "D", "E", "F"},
       {"A", "B", "C", "D", "E"}, {"F", "", "", ""}},
      {"shorter", 4, 2, 4, {"A"}, {}, {"A", ""}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    Screen screen(item.screen_rows);
    screen.move_to(item.cursor_row, 1);
    DrawnTerminal drawn(item.screen_rows, TerminalSize{item.terminal_rows, 80});
    screen.set_scroll_observer(&drawn.display);
    TerminalInterpreter terminal(item.terminal_rows);
    drawn.draw(screen);
    drawn.feed(terminal);
    for (const std::string& line : item.lines) {
      screen.write(line);
      screen.line_end();
    }
    for (int drawing = 1; drawing <= 2; ++drawing) {
      drawn.draw(screen);
      drawn.feed(terminal);
      ASSERT_FALSE(terminal.fault()) << *terminal.fault();
      EXPECT_EQ(texts(terminal.take_scrolled_off()),
                drawing == 1 ? item.scrollback : std::vector<std::string>{})
          << "drawing " << drawing;
      EXPECT_EQ(shown_texts(terminal, item.terminal_rows), item.shown);
      EXPECT_EQ(terminal.cursor_row(), item.terminal_rows < item.screen_rows
                                           ? item.terminal_rows
                                           : screen.cursor_row());
      EXPECT_EQ(terminal.cursor_column(), 1);
    }
  }
}

TEST(TerminalDisplay, OfManyRowsThatScrolledOffOnlyTheLastReachTheScrollback) {
  Screen screen(2);
  DrawnTerminal drawn(2);
  screen.set_scroll_observer(&drawn.display);
  TerminalInterpreter terminal(2);
  drawn.draw(screen);
  // Each line but the last scrolls off.
  const std::size_t lines = kScrollbackRows + 500;
  for (std::size_t n = 1; n <= lines; ++n) {
    screen.write("row " + std::to_string(n));
    screen.line_end();
  }
  drawn.draw(screen);
  drawn.feed(terminal);
  ASSERT_FALSE(terminal.fault()) << *terminal.fault();
  const std::vector<std::string> scrollback = texts(terminal.take_scrolled_off());
  ASSERT_EQ(scrollback.size(), kScrollbackRows);
  for (std::size_t i = 0; i < scrollback.size(); ++i) {
    ASSERT_EQ(scrollback[i], "row " + std::to_string(lines - kScrollbackRows + i));
  }
  EXPECT_EQ(shown_texts(terminal, 2), (std::vector<std::string>{"row " + std::to_string(lines), ""}));
}

TEST(TerminalDisplay, DrawsAtMostOncePerFrameButAlwaysBeforeABeepAndAtTheEnd) {
  using namespace std::chrono;
  DrawnTerminal drawn(3);
  StringOutput& output = drawn.output;
  Screen screen(3);
  Console console(screen, drawn.display);
  console.clear();
  const auto after_first = output.text.size();
  for (int i = 0; i < 1000; ++i) console.write_line("busy");
  EXPECT_EQ(output.text.size(), after_first) << "no time passed: no frame";
  drawn.now += milliseconds(40);
  for (std::uint64_t i = 0; i < FramePacing::kWritesPerLook; ++i) console.move_to(1, 1);
  EXPECT_GT(output.text.size(), after_first) << "a frame once the interval passed";

  console.write("QQQQ");
  const auto before_beep = output.text.size();
  console.beep();
  EXPECT_NE(output.text.find("QQQQ", before_beep), std::string::npos);
  EXPECT_EQ(output.text.back(), '\a');

  console.write("end");
  console.finish();
  EXPECT_NE(output.text.rfind("end"), std::string::npos);
  EXPECT_TRUE(output.text.ends_with("\x1b[0m\x1b[?7h")) << "the terminal's own attributes back";
}

// Without colours the display still places, clears and turns autowrap off and on, but no
// SGR sequence (one ending in "m") ever goes out.
TEST(TerminalDisplay, WithoutColoursSendsNoSgrSequence) {
  Screen screen(3);
  screen.set_colour(kBrightWhite);
  screen.write("A");
  screen.set_colour(1);
  screen.write("B");
  DrawnTerminal drawn(3, std::nullopt, {}, Colours::kNone);
  drawn.draw(screen);
  Row leaving;
  leaving[0] = Cell{'X', kBrightWhite};
  drawn.display.row_scrolled_off(leaving);
  drawn.display.finish(screen);
  EXPECT_EQ(drawn.sent(),
            "\x1b[?7l\x1b[2J\x1b[1;1HAB\x1b[1;3H"
            "\x1b[1;1HX \x1b[3;1H\r\n\x1b[1;1HAB\x1b[1;3H\x1b[?7h");
}

struct Window {
  const char* what;
  TerminalSize terminal;
  int cursor_row;
  // The first model row the terminal shows, and the terminal row its cursor is on.
  int first_shown;
  int cursor_on;
};

// A screen of six rows, "1" to "6" in their first column and "9" in column 79, on terminals
// of other sizes it was resized to: a shorter one shows the rows that end at the cursor's, a
// narrower one cuts each row at its edge, a taller one leaves the rows below blank, and
// nothing is ever addressed outside the terminal.
TEST(TerminalDisplay, ATerminalOfAnotherSizeShowsWholeRowsAroundTheCursor) {
  const Window cases[] = {
      {"taller and wider", {40, 200}, 6, 1, 6},
      {"shorter, cursor at the bottom", {3, 80}, 6, 4, 3},
      {"shorter, cursor in the middle", {3, 80}, 4, 2, 3},
      {"shorter, cursor near the top", {3, 80}, 2, 1, 2},
      {"narrower", {6, 10}, 6, 1, 6},
  };
  for (const Window& item : cases) {
    SCOPED_TRACE(item.what);
    Screen screen(6);
    for (int row = 1; row <= 6; ++row) {
      screen.move_to(row, 1);
      screen.write(std::to_string(row));
      screen.move_to(row, 79);
      screen.write("9");
    }
    screen.move_to(item.cursor_row, 1);
    std::optional<TerminalSize> change;
    DrawnTerminal drawn(6, std::nullopt, [&] { return std::exchange(change, std::nullopt); });
    drawn.draw(screen);
    drawn.sent();
    change = item.terminal;
    drawn.draw(screen);
    TerminalInterpreter terminal(item.terminal.rows, std::min(item.terminal.columns, 80));
    drawn.feed(terminal);
    ASSERT_FALSE(terminal.fault()) << *terminal.fault();
    for (int row = 1; row <= item.terminal.rows; ++row) {
      const int model_row = item.first_shown + row - 1;
      std::string expected;
      if (row <= 6) {
        expected = std::to_string(model_row);
        if (item.terminal.columns >= 80) expected += std::string(77, ' ') + "9";
      }
      EXPECT_EQ(terminal.text(row), expected) << "row " << row;
    }
    EXPECT_EQ(terminal.cursor_row(), item.cursor_on);
    EXPECT_EQ(terminal.cursor_column(), 1);
  }
}

// A resize, or a return from a stop, makes the next frame draw everything anew: on a terminal
// whose content is unknown, an unchanged frame shows nothing of the screen (only the cursor is
// placed), the frame after a change shows all of it.
TEST(TerminalDisplay, DrawsTheWholeScreenAnewWhenTheTerminalChanged) {
  std::optional<TerminalSize> change;
  DrawnTerminal drawn(3, TerminalSize{3, 80},
                      [&] { return std::exchange(change, std::nullopt); });
  Screen screen(3);
  screen.write("ABC");
  drawn.draw(screen);
  drawn.sent();
  drawn.draw(screen);
  TerminalInterpreter unchanged(3);
  drawn.feed(unchanged);
  ASSERT_FALSE(unchanged.fault()) << *unchanged.fault();
  EXPECT_EQ(unchanged.text(1), "") << "nothing drawn again";
  EXPECT_EQ(unchanged.cursor_column(), 4);

  change = TerminalSize{3, 2};
  drawn.draw(screen);
  TerminalInterpreter resized(3, 2);
  drawn.feed(resized);
  ASSERT_FALSE(resized.fault()) << *resized.fault();
  for (int number = 1; number <= 3; ++number) {
    EXPECT_TRUE(resized.shows_cut(number, screen.row(number), true)) << "row " << number;
  }
  EXPECT_EQ(resized.text(1), "AB");
  EXPECT_EQ(resized.cursor_row(), 1);
  EXPECT_EQ(resized.cursor_column(), 2);
}

}  // namespace
}  // namespace kovre::console
