// kovre.exe under Wine in a real terminal (a tmux pane, through Wine's console): the same
// screen and scrollback as the Linux build, Ctrl-C and the key prompt.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "eventually.h"
#include "listing_fixture.h"
#include "long_run.h"
#include "program_run.h"
#include "screen_text.h"
#include "tmux_session.h"
#include "wine.h"

namespace kovre {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;
using testing::PaneRun;
using testing::ProgramPane;

constexpr std::string_view kOldPathList = "\\OLD\\ONE\r\n";

class WineConsole : public testing::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    KOVRE_SKIP_WITHOUT_WINE();
  }

  // A work folder with a configuration file, an old path list and the listing.
  fs::path put_files(const std::string& name, const std::string& listing,
                     std::string_view config = "PATHS.LST\r\nAREAS.LST\r\n") const {
    const fs::path work = folder_.root / name;
    write_file(work / "kovre.cnf", config);
    write_file(work / "PATHS.LST", kOldPathList);
    write_file(work / "AREAS.LST", listing);
    return work;
  }

  PaneRun windows_run(PaneRun run) const {
    run.command = testing::windows_command();
    return run;
  }
};

// The lines of a pane's text cut to the first `columns` characters, trailing blanks removed.
std::string cut_lines(const std::string& text, int columns) {
  std::istringstream lines(text);
  std::string cut;
  for (std::string line; std::getline(lines, line);) {
    std::size_t end = 0;
    for (int shown = 0; end < line.size() && shown < columns; ++shown) {
      do {
        ++end;
      } while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80);
    }
    cut += testing::without_trailing_blanks(line.substr(0, end)) + "\n";
  }
  return cut;
}

// Sequences a terminal would obey, in path fields: only their glyphs may reach the pane.
const std::vector<std::string> kHostileFields = {
    "\\CLEAR\x1b[2J\x1b[H", "\\TITLE\x1b]0;x\x07", "\\BELL\a\b\b", "\\LINE\r\n\t",
    std::string("\\NUL\0\x7f", 6), "\\HIGH\x9b" "2J\xb3\xff\xdb"};

TEST_F(WineConsole, SameScreenAsTheLinuxBuild) {
  // The title a pane has when nothing set it. A terminal narrower than 80 columns shows
  // the Linux build's rows with the last column overwritten by the characters past it; the
  // Windows build cuts them at the window's edge, which is what the 80-column screen is
  // compared with.
  write_file(folder_.root / "idle.sh", "exec sleep 600\n");
  ASSERT_TRUE(server_->start("idle", folder_.root / "idle.sh", 80, 25));
  const std::string untouched_title = server_->format("idle", "#{pane_title}");
  const struct {
    const char* what;
    int columns;
    int rows;
    std::string listing;
  } kCases[] = {
      {"a run on 80 columns and 25 rows", 80, 25,
       testing::listing_of({"\\FILES\\A", "\\FILES\\B", "\\FILES\\C"})},
      {"every status item scrolls, the rows reach the scrollback", 80,
       testing::kStatusRowLastRows, testing::numbered_listing(60).listing},
      {"a narrow window cuts the rows", 52, 25, testing::listing_of({"\\FILES\\A"})},
      // Each status row fills the window's width, and many scroll off in one drawing.
      {"rows as wide as a narrow window scroll off whole", 20, 6,
       testing::numbered_listing(60).listing},
      {"hostile paths shown as glyphs", 80, testing::kStatusRowLastRows,
       testing::listing_of(kHostileFields)},
  };
  int number = 0;
  for (const auto& [what, columns, rows, listing] : kCases) {
    SCOPED_TRACE(what);
    const std::string name = "case" + std::to_string(++number);
    ProgramPane linux_pane = pane(name + "-linux", put_files(name + "-linux", listing));
    ProgramPane windows_pane = pane(name + "-windows", put_files(name + "-windows", listing));
    ASSERT_TRUE(linux_pane.start({.columns = std::max(columns, 80), .rows = rows}));
    ASSERT_TRUE(windows_pane.start(windows_run({.columns = columns, .rows = rows,
                                                .record_output = true})));
    ASSERT_TRUE(linux_pane.ended()) << linux_pane.screen();
    ASSERT_TRUE(windows_pane.ended()) << windows_pane.screen();
    EXPECT_EQ(windows_pane.status(), "0");
    EXPECT_EQ(windows_pane.history_and_screen(),
              cut_lines(linux_pane.history_and_screen(), columns));
    EXPECT_EQ(windows_pane.format("#{cursor_x},#{cursor_y}"),
              linux_pane.format("#{cursor_x},#{cursor_y}"));
    // The console is drawn with cells: no clear, title or reset reaches the terminal.
    const std::string raw = windows_pane.raw_output();
    EXPECT_FALSE(raw.empty());
    for (const std::string_view sequence : {"\x1b[2J", "\x1b[3J", "\x1b]", "\x1b" "c"}) {
      EXPECT_EQ(raw.find(sequence), std::string::npos) << "sent: " << sequence.substr(1);
    }
    EXPECT_EQ(windows_pane.format("#{pane_title}"), untouched_title);
  }
}

// NO_COLOR leaves every cell in the console's own attributes: the banner is not bright.
TEST_F(WineConsole, NoColorKeepsTheConsolesOwnColours) {
  const std::string listing = testing::listing_of({"\\FILES\\A"});
  for (const bool no_colour : {false, true}) {
    SCOPED_TRACE(no_colour ? "NO_COLOR=1" : "colours");
    const std::string name = no_colour ? "plain" : "coloured";
    ProgramPane run = pane(name, put_files(name, listing));
    PaneRun wanted = windows_run({});
    if (no_colour) wanted.command.insert(wanted.command.begin() + 1, "NO_COLOR=1");
    ASSERT_TRUE(run.start(wanted));
    ASSERT_TRUE(run.ended()) << run.screen();
    const std::string drawn = run.screen_with_colours();
    EXPECT_NE(drawn.find("KOVRE v1.O"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("\x1b[") == std::string::npos, no_colour) << drawn;
  }
}

// Ctrl-C comes through the console's control handler, on a thread of its own, and ends the
// run as SIGINT does on Linux: status 130, the old path list back in its place.
TEST_F(WineConsole, CtrlCEndsTheConversion) {
  const fs::path work = folder_.root / "work";
  const testing::LongRun run_files(work, testing::kCutShortRecords);
  ProgramPane run = pane("run", work);
  ASSERT_TRUE(run.start(windows_run({})));
  ASSERT_TRUE(testing::eventually([&] { return run_files.converting(); })) << run.screen();
  ASSERT_EQ(run.keys("C-c"), 0);
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(run.status(), "130");
  // The console takes the keys itself from the start, so the terminal echoes none.
  EXPECT_EQ(run.screen().find("^C"), std::string::npos) << run.screen();
  run_files.expect_files(testing::LongRunEnd::kInterrupted);
}

// The prompt after a fatal report waits for one key. Ctrl-C reaches a process under Wine as
// the control event, never as a key: it ends the wait as an interrupt.
TEST_F(WineConsole, KeyPromptWaitsForOneKey) {
  const struct {
    const char* keys;
    const char* status;
    int rows;
  } kCases[] = {
      {"x", "255", 25}, {"Enter", "255", 25}, {"C-c", "130", 25},
      // The banner scrolls a window of 8 rows before the report.
      {"x", "255", 8}};
  int number = 0;
  for (const auto& [keys, status, rows] : kCases) {
    SCOPED_TRACE(std::string(keys) + " in rows: " + std::to_string(rows));
    const std::string name = "prompt" + std::to_string(++number);
    ProgramPane run = pane(name, put_files(name, "", "PATHS.LST\n"));
    ASSERT_TRUE(run.start(windows_run({.rows = rows})));
    ASSERT_TRUE(testing::eventually([&] {
      return run.screen().find("Appuyez sur une touche") != std::string::npos;
    })) << run.screen();
    // Past the pause (half a second) after which keys typed too early are dropped.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(run.status().empty()) << "ended before a key";
    ASSERT_EQ(run.keys(keys), 0);
    ASSERT_TRUE(run.ended()) << run.screen();
    EXPECT_EQ(run.status(), status);
  }
}

// No key typed before the prompt's pause ends is echoed after it or answers it: one typed as
// the run converts (held stopped meanwhile, its path list's name taken so that it fails with
// error 58), and one typed as the prompt appears.
TEST_F(WineConsole, KeysTypedBeforeThePromptAreDropped) {
  constexpr std::string_view kPrompt = "Appuyez sur une touche pour retourner au système";
  const auto after_prompt = [&](const std::string& screen) {
    const std::size_t prompt = screen.find(kPrompt);
    if (prompt == std::string::npos) return std::string("(no prompt)");
    const std::size_t end = prompt + kPrompt.size();
    return testing::without_trailing_blanks(screen.substr(end, screen.find('\n', end) - end));
  };
  for (const bool during_the_run : {true, false}) {
    SCOPED_TRACE(during_the_run ? "typed during the run" : "typed as the prompt appears");
    const std::string name = during_the_run ? "typed-early" : "typed-at-prompt";
    const fs::path work = during_the_run ? folder_.root / name : put_files(name, "", "PATHS.LST\n");
    std::optional<testing::LongRun> long_run;
    if (during_the_run) long_run.emplace(work, testing::kCutShortRecords);
    ProgramPane run = pane(name, work);
    ASSERT_TRUE(run.start(windows_run({})));
    bool typed = false;
    if (during_the_run) {
      ASSERT_TRUE(testing::eventually([&] { return long_run->converting(); })) << run.screen();
      run.signal(SIGSTOP);
      ASSERT_TRUE(testing::eventually([&] { return testing::process_state(run.pid()) == 'T'; }));
      ASSERT_EQ(run.keys("abc"), 0);
      write_file(work / "PATHS.LST", "taken\r\n");
      run.signal(SIGCONT);
      typed = true;
    }
    std::string screen;
    auto last_without_prompt = std::chrono::steady_clock::now();
    ASSERT_TRUE(testing::eventually([&] {
      screen = run.screen();
      if (screen.find(kPrompt) != std::string::npos) return true;
      last_without_prompt = std::chrono::steady_clock::now();
      return false;
    }, std::chrono::seconds(20))) << screen;
    // Only while the pause surely lasts, or the check would hang on the timing.
    if (!during_the_run &&
        std::chrono::steady_clock::now() - last_without_prompt < std::chrono::milliseconds(250)) {
      ASSERT_EQ(run.keys("a"), 0);
      typed = true;
    }
    if (!typed) std::printf("note: prompt seen too late for a key within the pause\n");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(run.status().empty()) << "a key typed early answered the prompt";
    EXPECT_EQ(after_prompt(run.screen()), "") << run.screen();
    ASSERT_EQ(run.keys("x"), 0);
    ASSERT_TRUE(run.ended()) << run.screen();
    EXPECT_EQ(run.status(), "255");
  }
}

}  // namespace
}  // namespace kovre
