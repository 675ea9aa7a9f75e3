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
#include "console/terminal_display.h"
#include "console/terminal_renderer.h"
#include "renderer_scroll.h"
#include "string_output.h"
#include "utf8.h"

namespace kovre::console {
namespace {

using namespace std::string_literals;

using testing::RendererScroll;
using testing::StringOutput;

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

TEST(TerminalRenderer, DrawsOnlyWhatChangedWithPcColoursMapped) {
  Screen screen(3);
  TerminalRenderer renderer(3);
  std::string out;
  renderer.draw(out, screen);
  EXPECT_EQ(out, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[1;1H");

  screen.set_colour(1);  // PC blue is ECMA-48 colour 4
  screen.write("A");
  screen.set_colour(kBrightWhite);
  screen.move_to(2, 78);
  screen.write("\x01\x1b");
  out.clear();
  renderer.draw(out, screen);
  EXPECT_EQ(out, "\x1b[1;1H\x1b[0;34;40mA\x1b[2;78H\x1b[0;97;40m☺←\x1b[2;80H");

  out.clear();
  renderer.draw(out, screen);  // nothing changed: only the cursor
  EXPECT_EQ(out, "\x1b[2;80H");
}

TEST(TerminalRenderer, NoByteOfACellReachesTheTerminalAsAControl) {
  Screen screen(3);
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  screen.write(all.substr(0, 160));
  TerminalRenderer renderer(3);
  std::string out;
  renderer.draw(out, screen);
  // Take out the renderer's own sequences; what is left must hold no control byte.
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

TEST(TerminalRenderer, RowsThatScrolledOffGoUpThroughTheTerminalAsAStream) {
  Screen screen(2);
  TerminalRenderer renderer(2);
  RendererScroll scroll(renderer);
  screen.set_scroll_observer(&scroll);
  std::string out;
  renderer.draw(out, screen);
  for (const char* text : {"A", "B", "C"}) {
    screen.write(text);
    screen.line_end();
  }
  out.clear();
  renderer.draw(out, screen);
  // A and B, drawn over the terminal's rows, go into its scrollback with a line feed each at
  // the bottom row; then the screen is drawn.
  EXPECT_EQ(out, "\x1b[1;1HA\x1b[2;1HB\x1b[2;1H\r\n\r\n\x1b[1;1HC\x1b[2;1H");
  out.clear();
  renderer.draw(out, screen);
  EXPECT_EQ(out, "\x1b[2;1H") << "the terminal shows the screen: only the cursor";
}

// On a terminal taller than the screen the rows that scrolled off go up from the terminal's
// own bottom row, where a line feed scrolls: the rows between the screen's and it stay blank,
// and what the screen shows is still where the renderer takes it to be.
TEST(TerminalRenderer, OnATallerTerminalRowsScrollOffFromItsBottomRow) {
  const struct {
    std::vector<std::string> lines;
    std::string expected;
  } cases[] = {
      {{"A", "B", "C"}, "\x1b[1;1HA\x1b[2;1HB\x1b[4;1H\r\n\r\n\x1b[1;1HC\x1b[2;1H"},
      // More rows than the terminal has: those beyond the screen's rows are written in place
      // too, the last one streams.
      {{"A", "B", "C", "D", "E", "F"},
       "\x1b[1;1HA\x1b[2;1HB\x1b[3;1HC\x1b[4;1HD\x1b[4;1H\x1b[?7h\r\nE\x1b[?7l"
       "\r\n\r\n\r\n\r\n\x1b[1;1HF\x1b[2;1H"},
  };
  for (const auto& item : cases) {
    Screen screen(2);
    TerminalRenderer renderer(2);
    renderer.resize({4, 80});
    RendererScroll scroll(renderer);
    screen.set_scroll_observer(&scroll);
    std::string out;
    renderer.draw(out, screen);
    for (const std::string& line : item.lines) {
      screen.write(line);
      screen.line_end();
    }
    out.clear();
    renderer.draw(out, screen);
    EXPECT_EQ(out, item.expected) << item.lines.size() << " lines";
  }
}

TEST(TerminalRenderer, OfManyRowsThatScrolledOffOnlyTheLastGoOut) {
  Screen screen(2);
  TerminalRenderer renderer(2);
  RendererScroll scroll(renderer);
  screen.set_scroll_observer(&scroll);
  std::string out;
  renderer.draw(out, screen);
  // Each line but the last scrolls off.
  const std::size_t lines = TerminalRenderer::kScrollbackRows + 500;
  for (std::size_t n = 1; n <= lines; ++n) {
    screen.write("row " + std::to_string(n));
    screen.line_end();
  }
  out.clear();
  renderer.draw(out, screen);
  // The rows in the order they are sent: the last ones that scrolled off, every one of them,
  // then the screen's.
  std::vector<std::size_t> sent;
  for (std::size_t at = out.find("row "); at != std::string::npos; at = out.find("row ", at + 1)) {
    sent.push_back(std::stoul(out.substr(at + 4, 5)));
  }
  ASSERT_EQ(sent.size(), TerminalRenderer::kScrollbackRows + 1);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i], lines - TerminalRenderer::kScrollbackRows + i);
  }
  std::size_t line_feeds = 0;
  for (const char byte : out) line_feeds += byte == '\n';
  EXPECT_EQ(line_feeds, TerminalRenderer::kScrollbackRows) << "one per row into the scrollback";
}

TEST(TerminalDisplay, DrawsAtMostOncePerFrameButAlwaysBeforeABeepAndAtTheEnd) {
  using namespace std::chrono;
  steady_clock::time_point now{seconds(100)};
  StringOutput output;
  TerminalDisplay display(output, 3, [&] { return now; });
  Screen screen(3);
  Console console(screen, display);
  console.clear();
  const auto after_first = output.text.size();
  for (int i = 0; i < 1000; ++i) console.write_line("busy");
  EXPECT_EQ(output.text.size(), after_first) << "no time passed: no frame";
  now += milliseconds(40);
  for (std::uint64_t i = 0; i < TerminalDisplay::kWritesPerLook; ++i) console.move_to(1, 1);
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

// Without colours the renderer still places, clears and turns autowrap off and on, but no
// SGR sequence (one ending in "m") ever goes out.
TEST(TerminalRenderer, WithoutColoursSendsNoSgrSequence) {
  Screen screen(3);
  screen.set_colour(kBrightWhite);
  screen.write("A");
  screen.set_colour(1);
  screen.write("B");
  TerminalRenderer renderer(3, Colours::kNone);
  std::string out;
  renderer.draw(out, screen);
  Row leaving;
  leaving[0] = Cell{'X', kBrightWhite};
  renderer.scroll_off(leaving);
  renderer.draw(out, screen);
  renderer.restore(out);
  EXPECT_EQ(out,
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
// of other sizes: a shorter one shows the rows that end at the cursor's, a narrower one cuts
// each row at its edge, and nothing is ever addressed outside the terminal.
TEST(TerminalRenderer, ATerminalOfAnotherSizeShowsWholeRowsAroundTheCursor) {
  const Window cases[] = {
      {"taller and wider", {40, 200}, 6, 1, 6},
      {"shorter, cursor at the bottom", {3, 80}, 6, 4, 3},
      {"shorter, cursor in the middle", {3, 80}, 4, 2, 3},
      {"shorter, cursor near the top", {3, 80}, 2, 1, 2},
      {"narrower", {6, 10}, 6, 1, 6},
  };
  for (const Window& item : cases) {
    Screen screen(6);
    for (int row = 1; row <= 6; ++row) {
      screen.move_to(row, 1);
      screen.write(std::to_string(row));
      screen.move_to(row, 79);
      screen.write("9");
    }
    screen.move_to(item.cursor_row, 1);
    TerminalRenderer renderer(6);
    std::string out;
    renderer.draw(out, screen);
    renderer.resize(item.terminal);
    out.clear();
    renderer.draw(out, screen);
    std::string expected = "\x1b[?7l\x1b[0;37;40m\x1b[2J";
    for (int row = 1; row <= std::min(item.terminal.rows, 6); ++row) {
      const std::string at = "\x1b[" + std::to_string(row) + ";";
      expected += at + "1H" + std::to_string(item.first_shown + row - 1);
      if (item.terminal.columns >= 80) expected += at + "79H9";
    }
    expected += "\x1b[" + std::to_string(item.cursor_on) + ";1H";
    EXPECT_EQ(out, expected) << item.what;
  }
}

// The rows that scroll off a screen taller than the terminal are never on it: nothing is
// sent for them, and the next draw brings the terminal up to date.
TEST(TerminalRenderer, AShorterTerminalGetsNoScrollOfRowsItDoesNotShow) {
  Screen screen(4);
  screen.move_to(4, 1);
  TerminalRenderer renderer(4);
  renderer.resize({2, 80});
  std::string out;
  renderer.draw(out, screen);
  screen.write("A");
  screen.line_end();
  out.clear();
  renderer.scroll_off(Row{});
  renderer.draw(out, screen);
  EXPECT_EQ(out, "\x1b[1;1HA\x1b[2;1H");
}

// A resize, or a return from a stop, makes the next frame draw everything anew.
TEST(TerminalDisplay, DrawsTheWholeScreenAnewWhenTheTerminalChanged) {
  using namespace std::chrono;
  steady_clock::time_point now{seconds(100)};
  std::optional<TerminalSize> change;
  StringOutput output;
  TerminalDisplay display(output, 3, [&] { return now; },
                          {.colours = Colours::kShown,
                           .size = TerminalSize{3, 80},
                           .check = [&] { return std::exchange(change, std::nullopt); }});
  Screen screen(3);
  Console console(screen, display);
  console.write("ABC");
  now += milliseconds(40);
  for (std::uint64_t i = 0; i < TerminalDisplay::kWritesPerLook; ++i) console.move_to(1, 4);
  output.text.clear();
  now += milliseconds(40);
  for (std::uint64_t i = 0; i < TerminalDisplay::kWritesPerLook; ++i) console.move_to(1, 4);
  EXPECT_EQ(output.text, "\x1b[1;4H") << "unchanged: only the cursor";
  change = TerminalSize{3, 2};
  output.text.clear();
  now += milliseconds(40);
  for (std::uint64_t i = 0; i < TerminalDisplay::kWritesPerLook; ++i) console.move_to(1, 4);
  EXPECT_EQ(output.text, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[1;1HAB\x1b[1;2H");
}

}  // namespace
}  // namespace kovre::console
