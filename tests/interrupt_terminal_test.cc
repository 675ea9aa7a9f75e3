// Interrupts at a real terminal, a tmux pane: in the middle of a conversion and at the fatal
// report's key prompt, each ends the run with status 128 plus the signal and gives the
// terminal back as it found it: its own colours and autowrap, line mode with echo.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "eventually.h"
#include "interrupts.h"
#include "long_run.h"
#include "program_run.h"
#include "tmux_session.h"

namespace kovre {
namespace {

using testing::write_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::Interrupt;
using testing::ProgramPane;

class TmuxInterruptedScreenTest : public testing::TmuxTest {};

class InterruptTerminalTest : public testing::TmuxTest,
                              public ::testing::WithParamInterface<Interrupt> {
 protected:
  void interrupt(const ProgramPane& run) const {
    if (GetParam().keys != nullptr) {
      run.keys(GetParam().keys);
    } else {
      run.signal(GetParam().signal);
    }
  }

  void expect_terminal_given_back(const ProgramPane& run) const {
    ASSERT_TRUE(run.ended()) << run.screen();
    EXPECT_EQ(run.status(), std::to_string(128 + GetParam().signal));
    EXPECT_EQ(run.modes_not_given_back(), "");
    EXPECT_EQ(run.format("#{wrap_flag}"), "1") << "autowrap left off";
    EXPECT_EQ(run.end_mark_as_drawn(), ProgramPane::kEndMark) << "colours left set";
  }
};

// The program is stopped in the middle of the listing, so that the interrupt surely finds it
// converting, and goes on once the signal is waiting for it.
TEST_P(InterruptTerminalTest, DuringTheConversion) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  ProgramPane run = pane("kovre", folder_.work);
  ASSERT_TRUE(run.start({.mark_end = true}));
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  run.signal(SIGSTOP);
  ASSERT_TRUE(eventually([&] { return testing::process_state(run.pid()) == 'T'; }));
  interrupt(run);
  ASSERT_TRUE(eventually([&] { return testing::signal_pending(run.pid(), GetParam().signal); }))
      << "the signal did not reach the program";
  run.signal(SIGCONT);
  expect_terminal_given_back(run);
  long_run.expect_files(testing::LongRunEnd::kInterrupted);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTerminalTest,
                         ::testing::Values(Interrupt{SIGINT, "CtrlC", "C-c"},
                                           Interrupt{SIGINT, "SIGINT"},
                                           Interrupt{SIGTERM, "SIGTERM"},
                                           Interrupt{SIGHUP, "SIGHUP"}),
                         testing::interrupt_name);

// The screen ends with a line that says why it stops there, and the shell's next line starts
// in column 1; standard error is the terminal, so no line of its own goes there.
TEST_F(TmuxInterruptedScreenTest, EndsWithALineOfItsOwnAndTheCursorInColumnOne) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  ProgramPane run = pane("kovre", folder_.work);
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  run.keys("C-c");
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(run.status(), "130");
  const std::string screen = run.screen();
  EXPECT_NE(screen.find("\n* Interrupted: the folder is as it was before the run.\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("kovre:"), std::string::npos) << screen;
  EXPECT_EQ(run.format("#{cursor_x}"), "0") << screen;
  long_run.expect_files(testing::LongRunEnd::kInterrupted);
}

// Ctrl-C is a key at the prompt; the signals come from outside.
class InterruptedPromptTest : public InterruptTerminalTest {};

TEST_P(InterruptedPromptTest, WhileTheKeyIsAwaited) {
  write_file(folder_.work / "kovre.cnf", "PATHS.LST\r\n");
  ProgramPane run = pane("kovre", folder_.work);
  ASSERT_TRUE(run.start({.mark_end = true}));
  // The key wait has the terminal in single-key mode without echo.
  ASSERT_TRUE(eventually([&] { return run.modes_now().contains("-icanon"); })) << run.screen();
  interrupt(run);
  expect_terminal_given_back(run);
  const std::string screen = run.screen();
  EXPECT_NE(screen.find("Appuyez sur une touche pour retourner au système\n"), std::string::npos)
      << screen;
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedPromptTest, testing::kInterruptSignals,
                         testing::interrupt_name);

}  // namespace
}  // namespace kovre
