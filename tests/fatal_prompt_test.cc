// The fatal report at a real terminal: the built program runs in a tmux pane of 80 by 25 on a
// configuration file with one item, and the test reads the pane and types on it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "eventually.h"
#include "long_run.h"
#include "program_run.h"
#include "tmux_session.h"

namespace kovre {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::ProgramPane;

constexpr std::string_view kReport =
    "L'entrée dépasse la fin de fichier. dans module KOVRE    à l'adresse 0002:0006";
constexpr std::string_view kPrompt = "Appuyez sur une touche pour retourner au système";
// How long a run in a new pane may take to get to its prompt on a loaded machine.
constexpr auto kStart = 30s;

class FatalPromptTest : public testing::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    write_file(folder_.work / "kovre.cnf", "PATHS.LST\r\n");
  }

  // Runs the program in a new session, its command line ending in the redirection.
  ProgramPane start(const std::string& session, const std::string& redirection = "") {
    ProgramPane run = pane(session, folder_.work);
    EXPECT_TRUE(run.start({.redirection = redirection}));
    return run;
  }

  // What the pane shows after the prompt on its row: nothing, when no key was echoed.
  static std::string after_prompt(const std::string& screen) {
    const std::size_t prompt = screen.find(kPrompt);
    if (prompt == std::string::npos) return "(no prompt)";
    const std::size_t end = prompt + kPrompt.size();
    return screen.substr(end, screen.find('\n', end) - end);
  }

  // Types the key once the program waits for it: one typed during the pause would be dropped,
  // however long a loaded machine makes that pause last.
  // Where the kernel does not say what the program waits in, a second is past the pause.
  static void answer(const ProgramPane& pane, const std::string& key) {
    if (testing::system_call(pane.pid())) {
      ASSERT_TRUE(eventually([&] { return testing::waiting_for_input(pane.pid()); }, 20s))
          << pane.screen();
    } else {
      std::this_thread::sleep_for(1s);
    }
    pane.keys(key);
  }

  // Status 255, and the terminal back in line mode with echo and signal keys.
  static void expect_fatal_end(const ProgramPane& pane) {
    ASSERT_TRUE(pane.ended(20s)) << pane.screen();
    EXPECT_EQ(pane.status(), "255");
    EXPECT_EQ(pane.modes_not_given_back(), "");
  }
};

TEST_F(FatalPromptTest, InteractiveRunWaitsForOneKey) {
  const ProgramPane pane = start("kovre");
  std::string screen;
  ASSERT_TRUE(eventually([&] { return (screen = pane.screen()).find(kPrompt) != std::string::npos; },
                         kStart))
      << screen;
  const std::size_t report = screen.find(kReport);
  ASSERT_NE(report, std::string::npos) << screen;
  EXPECT_LT(report, screen.find(kPrompt)) << screen;
  // Standard error is the terminal: the screen says it all.
  EXPECT_EQ(screen.find("kovre:"), std::string::npos) << screen;

  // A key typed during the pause after the prompt is thrown away, so it cannot answer. The
  // program is held stopped while it is typed, so the key is surely in the terminal's queue
  // before the pause ends, however slow the machine.
  pane.signal(SIGSTOP);
  ASSERT_TRUE(eventually([&] { return testing::process_state(pane.pid()) == 'T'; }));
  const bool early_key = testing::pausing(pane.pid());
  if (early_key) {
    pane.keys("a");
    ASSERT_TRUE(eventually([&] { return pane.keys_pending() > 0; })) << "the key never came";
  }
  pane.signal(SIGCONT);
  if (!early_key) std::printf("note: the pause after the prompt was not seen\n");

  std::this_thread::sleep_for(1s);
  EXPECT_EQ(pane.status(), "") << (early_key ? "the key typed early answered the prompt"
                                             : "the program did not wait");
  EXPECT_EQ(after_prompt(pane.screen()), "") << "a key typed early was echoed";

  answer(pane, "x");
  expect_fatal_end(pane);
}

// Keys typed while the run converts, before anything fails, neither show after the prompt nor
// answer it. The run is held stopped while they are typed and its path list's name taken, so
// it surely fails (error 58, the rename refused) after they were typed.
TEST_F(FatalPromptTest, KeysTypedDuringTheRunAreDropped) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  const ProgramPane pane = start("kovre");
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, kStart, 1ms)) << pane.screen();
  pane.signal(SIGSTOP);
  ASSERT_TRUE(eventually([&] { return testing::process_state(pane.pid()) == 'T'; }));
  pane.keys("abc");
  pane.keys("Enter");
  write_file(folder_.work / "PATHS.LST", "taken\r\n");
  pane.signal(SIGCONT);

  std::string screen;
  ASSERT_TRUE(eventually([&] { return (screen = pane.screen()).find(kPrompt) != std::string::npos; },
                         20s))
      << screen;
  EXPECT_NE(screen.find("Ce fichier existe"), std::string::npos) << screen;
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(pane.status(), "") << "a key typed during the run answered the prompt";
  EXPECT_EQ(after_prompt(pane.screen()), "") << pane.screen();
  answer(pane, "x");
  expect_fatal_end(pane);
}

// Standard error elsewhere has its line before the prompt, which may wait for good; the
// screen is the same.
TEST_F(FatalPromptTest, StandardErrorElsewhereHasItsLineBeforeThePrompt) {
  const fs::path error = folder_.root / "error.txt";
  const ProgramPane pane = start("kovre", "2> '" + error.string() + "'");
  std::string screen;
  ASSERT_TRUE(eventually([&] { return (screen = pane.screen()).find(kPrompt) != std::string::npos; },
                         kStart))
      << screen;
  EXPECT_EQ(read_file(error),
            "kovre: cannot read the listing's name from kovre.cnf: input past end of file (error "
            "62 at 0002:0006)\n");
  EXPECT_EQ(screen.find("kovre:"), std::string::npos) << screen;
  answer(pane, "x");
  expect_fatal_end(pane);
}

// Ctrl-C is read as a key like any other, so it cannot kill the program with the echo off.
TEST_F(FatalPromptTest, CtrlCAnswersThePrompt) {
  const ProgramPane pane = start("kovre");
  ASSERT_TRUE(eventually([&] { return pane.screen().find(kPrompt) != std::string::npos; }, kStart))
      << pane.screen();
  answer(pane, "C-c");
  expect_fatal_end(pane);
}

TEST_F(FatalPromptTest, RedirectedRunEndsWithoutPrompt) {
  const struct {
    const char* session;
    std::string redirection;
  } kCases[] = {
      {"stdout", "> '" + (folder_.root / "stdout.txt").string() + "'"},
      {"stdin", "< /dev/null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.session);
    const ProgramPane pane = start(c.session, c.redirection);
    // No key is ever typed: the run has to end by itself.
    ASSERT_TRUE(pane.ended(kStart)) << pane.screen();
    EXPECT_EQ(pane.status(), "255");
  }
  const std::string output = read_file(folder_.root / "stdout.txt");
  EXPECT_NE(output.find(kReport), std::string::npos) << output;
  EXPECT_EQ(output.find(kPrompt), std::string::npos) << output;
  const std::string screen = server_->capture("stdin");
  EXPECT_NE(screen.find(kReport), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kPrompt), std::string::npos) << screen;
  EXPECT_EQ(screen.find("kovre:"), std::string::npos) << screen;
  // With the screen in a file, the terminal is where the user looks for the line.
  const std::string terminal = server_->capture("stdout");
  EXPECT_NE(terminal.find("kovre: cannot read the listing's name from kovre.cnf"),
            std::string::npos)
      << terminal;
  EXPECT_EQ(output.find("kovre:"), std::string::npos) << output;
}

}  // namespace
}  // namespace kovre
