// A long run at a real terminal, a tmux pane, stopped with Ctrl-Z from an interactive shell and
// brought back with fg, or resized from 200x50 to 80x12 in the middle: the terminal is the
// shell's own while the run is stopped, and the screen reads whole when the run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "eventually.h"
#include "long_run.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "tmux_session.h"

namespace kovre {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

// The rows a run of the long listing ends with, after the banner.
const std::vector<std::string> kEndRows = {
    "* Open config file... Ok!",
    "* Open AREAS.LST... Ok!",
    "* Backup... (PATHS.LST to PATHS.BAK)",
    "* " + std::to_string(testing::kCutShortRecords) + " directory... Ok!",
    "* THE END!",
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The screen a run leaves, from model row `first`: the banner's rows, then the end rows, then
// the row the cursor went to.
std::vector<std::string> screen_from(std::size_t first) {
  std::vector<std::string> rows = lines_of(testing::banner_text());
  rows.insert(rows.end(), kEndRows.begin(), kEndRows.end());
  return {rows.begin() + static_cast<std::ptrdiff_t>(first - 1), rows.end()};
}

class SuspendResizeTerminalTest : public testing::TmuxTest {
 protected:
  std::filesystem::path note(const std::string& what) const { return folder_.root / what; }

  // The program's process id, once the shell in the pane has started it.
  pid_t program() const {
    const std::string text = testing::read_file(note("pid"));
    return text.ends_with('\n') ? static_cast<pid_t>(std::stoi(text)) : 0;
  }
};

// Ctrl-Z from the shell that started the run: while it is stopped the terminal has autowrap
// back and the files stand still; after fg the whole screen is drawn again, so none of what the
// shell wrote meanwhile is left on it.
TEST_F(SuspendResizeTerminalTest, CtrlZGivesTheTerminalBackAndFgDrawsTheWholeScreen) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  std::string script = "cd '" + folder_.work.string() + "' || exit\n";
  script += "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n";
  script += "export PS1='$ '\n";
  script += "exec bash --norc --noprofile -i\n";
  testing::write_file(note("shell.sh"), script);
  ASSERT_TRUE(server_->start("shell", note("shell.sh"), 80, 25));
  ASSERT_TRUE(eventually([&] { return server_->capture("shell").starts_with("$"); }));
  const std::string start = "\"sh -c 'echo \\$\\$ > " + note("pid").string() + "; exec " +
                            testing::kovre_shell_command() + "'\" Enter";
  ASSERT_EQ(server_->send_keys("shell", start), 0);
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  server_->send_keys("shell", "C-z");
  ASSERT_TRUE(eventually([&] { return testing::process_state(program()) == 'T'; }))
      << "not stopped: " << server_->capture("shell");
  EXPECT_EQ(server_->format("shell", "#{wrap_flag}"), "1") << "autowrap left off while stopped";
  ASSERT_TRUE(eventually([&] { return server_->capture("shell").find("Stopped") != std::string::npos; }));
  const std::filesystem::path new_list = folder_.work / testing::kTemporaryPathList;
  const auto size = std::filesystem::file_size(new_list);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(std::filesystem::file_size(new_list), size)
      << "the path list grew while the run was stopped";

  server_->send_keys("shell", "fg Enter");
  ASSERT_TRUE(eventually([&] { return testing::process_state(program()) == 0; }, 20s))
      << server_->capture("shell");
  std::vector<std::string> expected = screen_from(1);
  expected.push_back("$");
  ASSERT_TRUE(eventually([&] {
    const auto rows = lines_of(server_->capture("shell"));
    return rows.size() >= expected.size() &&
           std::equal(expected.begin(), expected.end(), rows.begin());
  })) << server_->capture("shell");
  long_run.expect_files(testing::LongRunEnd::kFinished);
}

// A terminal that becomes shorter than the screen shows the rows that end at the cursor's, each
// whole, and a narrower one the rows cut at its edge.
TEST_F(SuspendResizeTerminalTest, AResizeInTheMiddleLeavesTheEndOfTheRunWhole) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  testing::ProgramPane run = pane("resized", folder_.work);
  ASSERT_TRUE(run.start({.columns = 200, .rows = 50}));
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  ASSERT_EQ(server_->resize("resized", 80, 12), 0);
  ASSERT_TRUE(run.ended(20s)) << run.screen();
  EXPECT_EQ(run.status(), "0");
  // The cursor ends on model row 16, the 12th row of the terminal.
  std::vector<std::string> expected = screen_from(5);
  expected.push_back("");
  std::vector<std::string> shown = lines_of(run.screen());
  shown.resize(expected.size());
  EXPECT_EQ(shown, expected) << run.screen();
  long_run.expect_files(testing::LongRunEnd::kFinished);
}

}  // namespace
}  // namespace kovre
