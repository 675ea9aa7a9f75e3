#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/plain_display.h"
#include "console/terminal_display.h"
#include "console/terminal_renderer.h"
#include "string_output.h"
#include "utf8.h"

namespace kovre::console {
namespace {

using namespace std::string_literals;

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

TEST(PlainDisplay, ReportFollowsWithLineEndsAsLf) {
  StringOutput output;
  PlainDisplay display(output);
  display.write_through("\r\nM\x82moire\r\n");
  EXPECT_EQ(output.text, "\nMémoire\n");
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

TEST(TerminalRenderer, ScrollSendsTheLeavingRowToTheTopThenScrollsTheTerminal) {
  Screen screen(2);
  TerminalRenderer renderer(2);
  std::string out;
  renderer.draw(out, screen);
  Row leaving;
  leaving[0] = Cell{'X', kLightGrey};
  out.clear();
  renderer.scroll_off(out, leaving);
  EXPECT_EQ(out, "\x1b[1;1HX\x1b[2;1H\n");
  // Row 1 of the terminal now holds what was row 2 (blank): an X on row 1 must be sent.
  screen.write("X");
  out.clear();
  renderer.draw(out, screen);
  EXPECT_EQ(out, "\x1b[1;1HX\x1b[1;2H");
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
  for (int i = 0; i < 64; ++i) console.move_to(1, 1);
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

}  // namespace
}  // namespace kovre::console
