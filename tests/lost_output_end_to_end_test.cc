// The screen going away in the middle of a run: a pipe closed by its reader, a terminal hung
// up, a tmux pane killed. The conversion still finishes and writes the whole path list; only
// the screen is lost. A fatal report to a screen that is gone still ends the run at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "eventually.h"
#include "listing_fixture.h"
#include "long_run.h"
#include "program_run.h"
#include "pseudo_terminal.h"
#include "scratch_folder.h"
#include "tmux_session.h"

namespace kovre {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::exited;
using testing::LongRunEnd;
using testing::Program;

class LostOutputTest : public ::testing::Test {
 protected:
  testing::RunFolder folder_;
};

TEST_F(LostOutputTest, APipeClosedByItsReaderLosesOnlyTheScreen) {
  const testing::NumberedListing made = testing::numbered_listing(20'000);
  const struct {
    const char* what;
    std::string config;
    testing::Exit exit;
    // The path list and its backup afterwards.
    std::string path_list;
    std::string backup;
  } kCases[] = {
      {"a whole run", "PATHS.LST\r\nAREAS.LST\r\n", exited(0), made.path_list, "\\OLD\r\n"},
      {"a fatal report", "PATHS.LST\r\n", exited(255), "\\OLD\r\n", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    write_file(folder_.work / "kovre.cnf", c.config);
    write_file(folder_.work / "PATHS.LST", "\\OLD\r\n");
    write_file(folder_.work / "AREAS.LST", made.listing);
    int pipe_ends[2];
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    ::close(pipe_ends[0]);
    Program program(folder_.work, pipe_ends[1]);
    ::close(pipe_ends[1]);
    ASSERT_TRUE(program.ends_within(10s));
    EXPECT_EQ(program.wait(), c.exit);
    EXPECT_EQ(read_file(folder_.work / "PATHS.LST"), c.path_list);
    EXPECT_EQ(read_file(folder_.work / "PATHS.BAK"), c.backup);
    fs::remove(folder_.work / "PATHS.BAK");
  }
}

// No one has the terminal as the controlling one, so no SIGHUP comes: every write fails with
// EIO.
TEST_F(LostOutputTest, ATerminalHungUpLosesOnlyTheScreen) {
  const testing::LongRun long_run(folder_.work, testing::kRunToTheEndRecords);
  // Nothing scrolls on 25 rows: what the run draws before it is stopped fits in what the
  // terminal takes unread.
  testing::PseudoTerminal terminal(25, 80);
  ASSERT_TRUE(terminal.opened());
  Program program(folder_.work, terminal.terminal());
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  ASSERT_TRUE(program.stop());
  terminal.hang_up();
  program.resume();
  ASSERT_TRUE(program.ends_within(30s));
  EXPECT_EQ(program.wait(), exited(0));
  long_run.expect_files(LongRunEnd::kFinished);
}

class LostPaneTest : public testing::TmuxTest {};

// The script that ran the program ends with the hangup and the kernel passes it on to the
// program, as an interactive shell does: a SIGHUP that comes after its terminal has gone,
// which lets the conversion finish.
TEST_F(LostPaneTest, APaneKilledInTheMiddleOfTheConversionLosesOnlyTheScreen) {
  const testing::LongRun long_run(folder_.work, testing::kRunToTheEndRecords);
  testing::ProgramPane run = pane("kovre", folder_.work);
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms)) << run.screen();
  // Stopped, so that the pane surely goes in the middle of the listing; the kernel lets it go
  // on with the hangup.
  run.signal(SIGSTOP);
  ASSERT_TRUE(eventually([&] { return testing::process_state(run.pid()) == 'T'; }));
  ASSERT_EQ(run.kill(), 0);
  run.signal(SIGCONT);
  ASSERT_TRUE(run.ended(30s));
  EXPECT_TRUE(run.hung_up()) << "the hangup did not reach the program's process group";
  EXPECT_EQ(run.status(), "0");
  long_run.expect_files(LongRunEnd::kFinished);
}

// Input ends with the hangup, and that ends the wait for a key: the run does not wait for
// the SIGHUP that may follow.
TEST_F(LostPaneTest, APaneKilledAtTheKeyPromptEndsTheRun) {
  write_file(folder_.work / "kovre.cnf", "PATHS.LST\r\n");
  testing::ProgramPane run = pane("kovre", folder_.work);
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(eventually([&] { return run.modes_now().contains("-icanon"); })) << run.screen();
  ASSERT_EQ(run.kill(), 0);
  ASSERT_TRUE(run.ended());
  EXPECT_EQ(run.status(), "255");
}

}  // namespace
}  // namespace kovre
