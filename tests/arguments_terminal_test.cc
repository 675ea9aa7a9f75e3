// The built program with arguments, its output on a terminal, in a folder holding a full set
// of files: every byte it writes, and the folder after it, which it must not have touched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "entry/command_line.h"
#include "kovre_version.h"
#include "listing_fixture.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "terminal_run.h"

namespace kovre {
namespace {

using testing::exited;
using testing::read_file;
using testing::write_file;

// The folder is filled so that a run started by mistake would have work to do: a path list to
// rotate, an older backup to replace and a listing to convert. Such a run would change the
// snapshot the test compares.
class ArgumentsTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(folder_.work / "kovre.cnf", "paths.lst,areas.lst");
    write_file(folder_.work / "areas.lst", testing::listing_of({"\\FILES\\A"}));
    write_file(folder_.work / "paths.lst", "\\OLD\r\n");
    write_file(folder_.work / "paths.bak", "\\OLDER\r\n");
  }

  testing::RunFolder folder_;
};

TEST_F(ArgumentsTerminalTest, AnswersWithoutDrawingOrTouchingAFile) {
  // The expected usage text comes from answer_arguments itself, so the cases show that the program
  // passes it on byte for byte, not what it says.
  const std::string usage =
      entry::answer_arguments(std::vector<std::string>{"--help"}, host::kUsageConventions)
          ->to_output;
  // The last case holds ESC and BEL, which a terminal would act on; the error must show them as
  // \x1B and \x07 instead.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string terminal;
    std::string error;
  } cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h", "x"}, 0, usage, ""},
      {{"--version"}, 0, std::string("kovre ") + entry::kVersion + "\n", ""},
      {{"kovre.cnf"}, 2, "", "kovre: unrecognized argument 'kovre.cnf'; try 'kovre --help'\n"},
      {{"\x1b]0;title\a", "--help"}, 2, "",
       "kovre: unrecognized argument '\\x1B]0;title\\x07'; try 'kovre --help'\n"},
  };
  // Taken once and compared after each case, so that a changed file is reported with the argument
  // that changed it.
  const auto before = testing::snapshot(folder_.work);
  for (const auto& item : cases) {
    testing::TerminalRun run;
    run.arguments = item.arguments;
    const auto ending = testing::run_on_terminal(folder_.work, run);
    EXPECT_EQ(ending.exit, exited(item.status)) << item.arguments[0];
    EXPECT_EQ(ending.terminal, item.terminal) << item.arguments[0];
    EXPECT_EQ(ending.error, item.error) << item.arguments[0];
    EXPECT_EQ(testing::snapshot(folder_.work), before) << item.arguments[0];
  }
}

// A full disk must not pass for an answer given.
TEST_F(ArgumentsTerminalTest, AnAnswerThatCannotBeWrittenEndsWithStatus1) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // The word after the script becomes $0, here the file for standard error, and the rest become
  // $@, the program's command. exec puts the program in the shell's place, so the status is the
  // program's own.
  const std::string script = "exec \"$@\" --version > /dev/full 2> \"$0\"";
  const int status = std::system(("sh -c '" + script + "' " + (folder_.root / "error.txt").string() +
                                  " " + testing::kovre_shell_command())
                                     .c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file(folder_.root / "error.txt"), "kovre: cannot write to standard output\n");
}

}  // namespace
}  // namespace kovre
