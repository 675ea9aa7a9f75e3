#include "entry/fatal_ending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>

#include "console/console.h"
#include "failure/report.h"
#include "fake_keyboard.h"

namespace kovre::entry {
namespace {

using failure::compose_report;
using failure::FatalError;
using failure::Site;
using testing::Log;
using testing::RecordingKeyboard;
namespace error = failure::error;

// Records what the ending does, in order, on the display and the keyboard alike.
class RecordingDisplay : public console::Display {
 public:
  explicit RecordingDisplay(Log& log) : log_(log) {}
  void row_scrolled_off(const console::Row&) override {}
  void changed(const console::Screen&) override {}
  void beep(const console::Screen&) override {}
  void finish(const console::Screen&) override { log_.push_back("finish"); }
  void write_through(std::string_view text) override {
    log_.push_back("write " + std::string(text));
  }

 private:
  Log& log_;
};

class FatalEndingTest : public ::testing::Test {
 protected:
  int report(bool interactive, int interrupt = 0) {
    RecordingKeyboard keyboard(log_, interactive);
    keyboard.interrupt_with = interrupt;
    const int status = end_with_report(kError, console_, keyboard);
    pause_ = keyboard.paused_for;
    return status;
  }

  const FatalError kError{error::kInputPastEnd, Site::kConfigSecondItem,
                          failure::Operation::kReadListingName};
  Log log_;
  console::Screen screen_{25};
  RecordingDisplay display_{log_};
  console::Console console_{screen_, display_};
  std::chrono::milliseconds pause_{0};
};

// Single keys come first, so no key typed as the report appears is echoed after the prompt,
// and every key typed before the wait is dropped.
TEST_F(FatalEndingTest, InteractiveConsolePromptsAndWaitsForOneKey) {
  EXPECT_EQ(report(true), 255);
  const Log expected = {
      "finish",
      "single keys",
      "write " + compose_report(kError),
      "write \r\nAppuyez sur une touche pour retourner au syst\x8Ame",
      "pause",
      "discard",
      "wait",
      "discard",
      "modes back",
      "write \r\n",
  };
  EXPECT_EQ(log_, expected);
  // Long enough for a key already down to be flushed, short enough not to feel like a hang.
  EXPECT_GE(pause_.count(), 200);
  EXPECT_LE(pause_.count(), 2000);
}

// The interrupt goes on to the entry point, the prompt's line ended; the screen, already
// shown, is not shown again when the entry point finishes the console.
TEST_F(FatalEndingTest, InterruptedKeyWaitEndsThePromptLineAndPropagates) {
  try {
    report(true, SIGTERM);
    ADD_FAILURE() << "the interrupt did not propagate";
  } catch (const host::Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGTERM);
  }
  console_.finish();
  const Log expected = {
      "finish",
      "single keys",
      "write " + compose_report(kError),
      "write \r\nAppuyez sur une touche pour retourner au syst\x8Ame",
      "pause",
      "discard",
      "wait",
      "write \r\n",
      "modes back",
  };
  EXPECT_EQ(log_, expected);
}

TEST_F(FatalEndingTest, RedirectedConsoleGetsOnlyTheReport) {
  EXPECT_EQ(report(false), 255);
  const Log expected = {"finish", "write " + compose_report(kError)};
  EXPECT_EQ(log_, expected);
}

}  // namespace
}  // namespace kovre::entry
