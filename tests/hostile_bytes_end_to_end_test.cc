// Path fields that hold what a terminal would obey (escape sequences, bell, backspace, line
// ends, NUL, DEL, 8-bit controls), run end to end: redirected and at a real terminal (a tmux
// pane), nothing but their glyphs reaches the screen, the path list holds the bytes as they
// are, and the run ends normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "listing_fixture.h"
#include "program_run.h"
#include "tmux_session.h"
#include "utf8.h"

namespace kovre {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ProgramPane;

struct Hostile {
  const char* what;
  std::string bytes;
  // The glyphs the screen shows for them, in UTF-8.
  std::string shown;
};

const Hostile kHostile[] = {
    {"clear screen and home", "\x1b[2J\x1b[H", "←[2J←[H"},
    {"set the title", "\x1b]0;x\x07", "←]0;x•"},
    {"cursor moves", "\x1b[5;5H\x1b[A", "←[5;5H←[A"},
    {"reset", "\x1b" "c", "←c"},
    {"bell and backspaces", "\a\b\b", "•◘◘"},
    {"CR, LF and TAB", "a\rb\nc\td", "a♪b◙c○d"},
    {"NUL and DEL", "a\0\0b\x7f"s, "a  b⌂"},
    {"8-bit CSI, OSC and ST", "\x9b" "2J\x9d" "0;x\x9c", "ø2JØ0;x£"},
    {"high bytes", "\xb3\xff\xab\xdb", "│\u00a0½█"},
    {"UTF-8 of é", "\xc3\xa9", "├®"},
};

// A record's first 18 path bytes lie under the summary of a one-record run, which covers
// columns 1 to 20; the bytes after them stay on the screen.
const std::string kCovered = "\\COVERED\\BY\\SUMMAR";

// Well-formed UTF-8 of nothing but line ends and characters a terminal shows.
bool only_glyphs(std::string_view text) {
  const auto shown = testing::code_points(text);
  return shown.has_value() && std::all_of(shown->begin(), shown->end(), [](char32_t code) {
           return code == '\n' || !testing::is_control(code);
         });
}

class HostileBytesTest : public testing::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    // The title a pane has when nothing set it.
    ASSERT_TRUE(server_->start("idle", write_script("idle", "exec sleep 600\n"), 80, 25));
    untouched_title_ = server_->format("idle", "#{pane_title}");
  }

  fs::path write_script(const std::string& name, const std::string& text) const {
    const fs::path script = folder_.root / (name + ".sh");
    write_file(script, text);
    return script;
  }

  // A work folder with a configuration file, an old path list and a listing of the fields.
  fs::path put_files(const std::string& name, const std::vector<std::string>& fields) const {
    const fs::path work = folder_.root / name;
    write_file(work / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
    write_file(work / "PATHS.LST", "\\OLD\r\n");
    write_file(work / "AREAS.LST", testing::listing_of(fields));
    return work;
  }

  // Runs the program in a pane; its status, and a title no path set.
  void run_in_pane(ProgramPane& run, int rows) {
    ASSERT_TRUE(run.start({.rows = rows}));
    ASSERT_TRUE(run.ended()) << run.screen();
    EXPECT_EQ(run.status(), "0");
    EXPECT_EQ(run.format("#{pane_title}"), untouched_title_);
  }

  std::string untouched_title_;
};

// One record per run, its hostile bytes left on the screen by the summary.
TEST_F(HostileBytesTest, ShowOnlyTheirGlyphsWhenLeftOnTheScreen) {
  int number = 0;
  for (const Hostile& hostile : kHostile) {
    SCOPED_TRACE(hostile.what);
    const std::string field = kCovered + hostile.bytes;
    const std::string name = "case" + std::to_string(++number);
    const std::string transcript = testing::banner_text() +
                                   "* Open config file... Ok!\n"
                                   "* Open AREAS.LST... Ok!\n"
                                   "* Backup... (PATHS.LST to PATHS.BAK)\n"
                                   "* 1 directory... Ok!" +
                                   hostile.shown +
                                   "\n"
                                   "* THE END!\n";

    const fs::path redirected = put_files(name + "-redirected", {field});
    const testing::Ending ending = testing::run_program(redirected, folder_.root / (name + ".txt"));
    EXPECT_EQ(ending.exit, testing::exited(0));
    EXPECT_EQ(ending.output, transcript);
    EXPECT_TRUE(only_glyphs(ending.output));
    EXPECT_EQ(read_file(redirected / "PATHS.LST"), field + "\r\n");

    const fs::path on_terminal = put_files(name + "-terminal", {field});
    ProgramPane run = pane(name, on_terminal);
    run_in_pane(run, 25);
    std::string screen = run.screen();
    while (screen.ends_with("\n\n")) screen.pop_back();
    EXPECT_EQ(screen, transcript);
    EXPECT_EQ(read_file(on_terminal / "PATHS.LST"), field + "\r\n");
  }
}

// Every record scrolls off the status row whole, its bytes from the first on, so each one is
// sent to the terminal in full and stays in its scrollback.
TEST_F(HostileBytesTest, ShowOnlyTheirGlyphsWhenScrolledThroughTheTerminal) {
  std::vector<std::string> fields;
  std::string path_list;
  for (const Hostile& hostile : kHostile) {
    fields.push_back(hostile.bytes);
    path_list += hostile.bytes + "\r\n";
  }
  const fs::path work = put_files("work", fields);
  ProgramPane run = pane("scrolling", work);
  run_in_pane(run, testing::kStatusRowLastRows);
  const std::string history = run.history_and_screen();
  EXPECT_TRUE(only_glyphs(history)) << history;
  for (const Hostile& hostile : kHostile) {
    EXPECT_NE(history.find("\n* " + hostile.shown + "\n"), std::string::npos)
        << hostile.what << "\n"
        << history;
  }
  EXPECT_EQ(read_file(work / "PATHS.LST"), path_list);
}

}  // namespace
}  // namespace kovre
