// A real terminal, a tmux pane, shows what the screen model holds. The run is the demo's:
// a configuration file, a listing of twelve paths and an old path list. In a pane wider than
// 80 columns the pane reads as the plain transcript of a redirected run (no row scrolls in
// either). In a pane whose last row is the status row, every status item scrolls, and the
// pane's scrollback and screen read as the model's transcript for that many rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/plain_display.h"
#include "console/screen.h"
#include "host/posix/posix_file_system.h"
#include "listing_fixture.h"
#include "program_run.h"
#include "run/run_sequence.h"
#include "string_output.h"
#include "tmux_session.h"

namespace kovre {
namespace {

namespace fs = std::filesystem;
using testing::ProgramPane;

// Without the empty lines at its end: a pane has as many rows as it is high.
std::string without_trailing_empty_lines(std::string text) {
  while (text.ends_with("\n\n")) text.pop_back();
  return text;
}

class TerminalScreenTest : public testing::TmuxTest {
 protected:
  // A fresh copy of the demo's files.
  fs::path demo_copy(const std::string& name) const {
    const fs::path copy = folder_.root / name;
    fs::copy(fs::path(KOVRE_SOURCE_DIR) / "demo", copy, fs::copy_options::recursive);
    return copy;
  }

  // The model's plain transcript of the demo for a screen of that many rows: the rows that
  // scrolled off its top, then the final screen.
  std::string model_transcript(int rows) {
    const fs::path work = demo_copy("model");
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    testing::StringOutput output;
    {
      console::Screen screen(rows);
      console::PlainDisplay display(output);
      console::Console console(screen, display);
      host::PosixFileSystem files;
      EXPECT_EQ(run::rebuild_path_list(console, files).status, run::kNormalEnd);
      console.finish();
    }
    fs::current_path(previous);
    return output.text;
  }
};

TEST_F(TerminalScreenTest, AWidePaneShowsTheModelsScreen) {
  const testing::Ending redirected =
      testing::run_program(demo_copy("redirected"), folder_.root / "transcript.txt");
  ASSERT_EQ(redirected.exit, testing::exited(0));
  ProgramPane run = pane("wide", demo_copy("wide"));
  ASSERT_TRUE(run.start({.columns = 100, .rows = 30}));
  ASSERT_TRUE(run.ended()) << run.screen();
  ASSERT_EQ(run.status(), "0");
  EXPECT_EQ(without_trailing_empty_lines(run.screen()), redirected.output);
}

TEST_F(TerminalScreenTest, AShortPaneScrollsEachStatusItemAsTheModelDoes) {
  ProgramPane run = pane("short", demo_copy("short"));
  ASSERT_TRUE(run.start({.rows = testing::kStatusRowLastRows}));
  ASSERT_TRUE(run.ended()) << run.screen();
  ASSERT_EQ(run.status(), "0");
  const std::string model = model_transcript(testing::kStatusRowLastRows);
  // Each of the twelve status items, the summary and the end line scrolled.
  ASSERT_NE(model.find("* C:\\BBS\\FILES\\UTILS\n"), std::string::npos) << model;
  EXPECT_EQ(without_trailing_empty_lines(run.history_and_screen()), model);
}

// A listing name of 66 bytes makes "* Open NAME... Ok!" 80 bytes, and a path list name of 31
// the backup line: each is followed by the next line on the very next row, in the log and on
// a terminal.
TEST_F(TerminalScreenTest, LinesOfEightyColumnsAreFollowedDirectlyByTheNext) {
  const std::string path_list = "P\\" + std::string(25, 'P') + ".LST";
  const std::string listing = "L\\" + std::string(60, 'L') + ".LST";
  ASSERT_EQ(("* Backup... (" + path_list + " to " + path_list + ")").size(), 80u);
  ASSERT_EQ(("* Open " + listing + "... Ok!").size(), 80u);
  const auto folder = [&](const std::string& name) {
    const fs::path work = folder_.root / name;
    testing::write_file(work / "kovre.cnf", path_list + "," + listing);
    testing::write_file(work / "L" / listing.substr(2), testing::listing_of({"\\A", "\\B"}));
    testing::write_file(work / "P" / path_list.substr(2), "OLD\r\n");
    return work;
  };
  const std::string expected = testing::banner_text() + "* Open config file... Ok!\n* Open " +
                               listing + "... Ok!\n* Backup... (" + path_list + " to " +
                               path_list.substr(0, path_list.size() - 3) +
                               "BAK)\n* 2 directory... Ok!\n* THE END!\n";
  const testing::Ending redirected = testing::run_program(folder("log"), folder_.root / "log.txt");
  EXPECT_EQ(redirected.exit, testing::exited(0));
  EXPECT_EQ(redirected.output, expected);
  ProgramPane run = pane("eighty", folder("pane"));
  ASSERT_TRUE(run.start({.columns = 100, .rows = 30}));
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(without_trailing_empty_lines(run.screen()), expected);
}

// The fatal report starts at the cursor: on the row after an open check line, and after the
// blank row a finished line leaves the cursor on. The log holds it on the rows the terminal
// shows it on.
TEST_F(TerminalScreenTest, AFatalReportStandsWhereTheScreenShowsIt) {
  const struct {
    const char* what;
    const char* config;
    // The log after the banner.
    std::string text;
  } cases[] = {
      {"listing in a missing folder", "PATHS.LST,NODIR\\AREAS.LST",
       "* Open config file... Ok!\n* Open NODIR\\AREAS.LST...\nChemin d'accès introuvable dans module KOVRE    à l'adresse "
       "0003:0001\n"},
      {"configuration of one item", "PATHS.LST\r\n",
       "* Open config file... Ok!\n\nL'entrée dépasse la fin de fichier. dans module KOVRE    "
       "à l'adresse 0002:0006\n"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "fatal" + std::to_string(++number);
    const auto folder = [&](const std::string& kind) {
      const fs::path work = folder_.root / (name + kind);
      testing::write_file(work / "kovre.cnf", c.config);
      return work;
    };
    const testing::Ending log = testing::run_program(folder("log"), folder_.root / "log.txt");
    EXPECT_EQ(log.exit, testing::exited(255));
    EXPECT_EQ(log.output, testing::banner_text() + c.text);
    ProgramPane run = pane(name, folder("pane"));
    ASSERT_TRUE(run.start({.columns = 100, .rows = 30, .redirection = "< /dev/null"}));
    ASSERT_TRUE(run.ended()) << run.screen();
    EXPECT_EQ(without_trailing_empty_lines(run.screen()), log.output);
  }
}

}  // namespace
}  // namespace kovre
