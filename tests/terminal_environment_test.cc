// The built program on a terminal with TERM and NO_COLOR as a user's environment may have
// them: every byte it writes, and the files it leaves.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing_fixture.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "terminal_run.h"

namespace kovre {
namespace {

using testing::exited;
using testing::write_file;

constexpr std::string_view kConfig = "paths.lst,areas.lst";

const std::string kListing = testing::listing_of({"\\A", "\\B"});
constexpr std::string_view kPathList = "\\A\r\n\\B\r\n";

using Files = std::map<std::string, std::string>;

class TerminalEnvironmentTest : public ::testing::Test {
 protected:
  // Runs the program in a new folder holding kovre.cnf and, unless it is left out (the error
  // exit, with its beeps), the listing; returns what it wrote and the files it left.
  std::pair<testing::TerminalEnding, Files> run_with(
      const testing::EnvironmentChanges& environment, bool with_listing = true) {
    const auto work = folder_.scratch.folder("run" + std::to_string(++runs_));
    write_file(work / "kovre.cnf", kConfig);
    if (with_listing) write_file(work / "areas.lst", kListing);
    testing::TerminalRun run;
    run.environment = environment;
    testing::TerminalEnding ending = testing::run_on_terminal(work, run);
    return {std::move(ending), testing::snapshot(work)};
  }

  testing::RunFolder folder_;
  int runs_ = 0;
};

// The sequences of the form ESC [ ... final byte, each as its parameters and final byte.
std::vector<std::string> control_sequences(const std::string& bytes) {
  std::vector<std::string> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    found.push_back(bytes.substr(at + 2, end - at - 1));
  }
  return found;
}

// As when the output is redirected: lines of text and nothing else, not even a bell.
TEST_F(TerminalEnvironmentTest, WithoutAUsableTermTheScreenIsPlainLines) {
  const std::string whole_run = testing::banner_text() +
                                "* Open config file... Ok!\n"
                                "* Open AREAS.LST... Ok!\n"
                                "* 2 directory... Ok!\n"
                                "* THE END!\n";
  const std::string error_exit =
      testing::banner_text() +
      "* Open config file... Ok!\n"
      "* Open AREAS.LST...\n"
      "* ERROR: listing file not found or access denied!!! (AREAS.LST)\n";
  const std::map<std::string, std::optional<std::string>> terms = {
      {"unset", std::nullopt}, {"empty", ""}, {"dumb", "dumb"}};
  for (const auto& [what, term] : terms) {
    const auto [ending, files] = run_with({{"TERM", term}});
    EXPECT_EQ(ending.exit, exited(0)) << what;
    EXPECT_EQ(ending.terminal, whole_run) << what;
    EXPECT_EQ(ending.error, "") << what;
    EXPECT_EQ(files, (Files{{"kovre.cnf", std::string(kConfig)},
                            {"areas.lst", kListing},
                            {"paths.lst", std::string(kPathList)}}))
        << what;
    const auto [failed, left] = run_with({{"TERM", term}}, false);
    EXPECT_EQ(failed.exit, exited(1)) << what;
    EXPECT_EQ(failed.terminal, error_exit) << what;
    EXPECT_EQ(left, (Files{{"kovre.cnf", std::string(kConfig)}})) << what;
  }
}

// NO_COLOR set: the cursor is placed, the screen cleared and autowrap handled as ever, but no
// SGR sequence goes out. Set but empty, it asks for nothing.
TEST_F(TerminalEnvironmentTest, NoColorSendsNoColourButStillDrawsTheScreen) {
  const std::optional<std::string> settings[] = {"1", "", std::nullopt};
  for (const std::optional<std::string>& no_colour : settings) {
    const auto [ending, files] = run_with({{"NO_COLOR", no_colour}});
    const bool colours_asked_off = no_colour && !no_colour->empty();
    EXPECT_EQ(ending.exit, exited(0));
    EXPECT_EQ(files.at("paths.lst"), kPathList);
    int sgr = 0;
    int moves = 0;
    for (const std::string& sequence : control_sequences(ending.terminal)) {
      sgr += sequence.ends_with('m');
      moves += sequence.ends_with('H');
    }
    EXPECT_EQ(sgr == 0, colours_asked_off) << ending.terminal;
    EXPECT_GT(moves, 0);
    EXPECT_TRUE(ending.terminal.starts_with("\x1b[?7l")) << ending.terminal;
    EXPECT_NE(ending.terminal.find("\x1b[2J"), std::string::npos);
    EXPECT_TRUE(ending.terminal.ends_with("\x1b[?7h")) << ending.terminal;
    EXPECT_NE(ending.terminal.find("* THE END!"), std::string::npos);
  }
}

}  // namespace
}  // namespace kovre
