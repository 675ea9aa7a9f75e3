// The built program stopped in the middle of a conversion by a signal: SIGINT, SIGTERM and
// SIGHUP end it with status 128 plus the signal and the old path list back in its place, even
// when the terminal takes nothing; SIGKILL leaves the old path list as the backup, which the
// next run keeps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "eventually.h"
#include "interrupts.h"
#include "listing_fixture.h"
#include "long_run.h"
#include "program_run.h"
#include "pseudo_terminal.h"
#include "scratch_folder.h"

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

using testing::Interrupt;

constexpr std::string_view kOldPathList = "\\OLD\\ONE\r\n\\OLD\\TWO\r\n";

class InterruptEndToEndTest : public ::testing::Test,
                              public ::testing::WithParamInterface<Interrupt> {
 protected:
  testing::RunFolder folder_;
};

// No one reads the terminal, so it soon takes no more and the run waits on it at a drawing in
// the middle of the listing. The interrupt ends the wait; the screen is given up, and the old
// path list put back.
TEST_P(InterruptEndToEndTest, ATerminalThatTakesNothingDoesNotHoldTheRun) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  testing::PseudoTerminal terminal(testing::kStatusRowLastRows, 80);
  ASSERT_TRUE(terminal.opened());
  Program program(folder_.work, terminal.terminal());
  int asleep = 0;
  ASSERT_TRUE(eventually([&] {
    asleep = testing::process_state(program.pid()) == 'S' ? asleep + 1 : 0;
    return asleep == 10;
  })) << "the run did not wait on the terminal";
  // Lines may not have reached the disk yet: they are written out in blocks.
  ASSERT_TRUE(long_run.rotated()) << "the run waited before the conversion";

  program.send(GetParam().signal);
  ASSERT_TRUE(program.ends_within(10s));
  EXPECT_EQ(program.wait(), exited(128 + GetParam().signal));
  long_run.expect_files(LongRunEnd::kInterrupted);
}

// With the output redirected, a SIGHUP is a request to stop like the others.
TEST_P(InterruptEndToEndTest, ARedirectedRunEndsWithTheScreenAsItStood) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  const fs::path transcript = folder_.root / "transcript.txt";
  const int output = testing::new_file(transcript);
  ASSERT_GE(output, 0);
  Program program(folder_.work, output);
  ::close(output);
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  ASSERT_TRUE(program.stop());
  program.send(GetParam().signal);
  program.resume();
  ASSERT_TRUE(program.ends_within(10s));
  EXPECT_EQ(program.wait(), exited(128 + GetParam().signal));
  long_run.expect_files(LongRunEnd::kInterrupted);
  // The last status item shows a path of NUL bytes, which show as blanks; the line that says
  // why the run stops there takes the row of the item's last four blanks.
  EXPECT_TRUE(read_file(transcript)
                  .ends_with("* Backup... (PATHS.LST to PATHS.BAK)\n*\n"
                             "* Interrupted: the folder is as it was before the run.\n"))
      << read_file(transcript);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptEndToEndTest, testing::kInterruptSignals,
                         testing::interrupt_name);

class KilledRunTest : public ::testing::Test {
 protected:
  testing::RunFolder folder_;
};

// The killed run leaves the old list set aside; the next run puts it back first, then rotates
// it to the backup as a run after a finished one does, and takes over the new list left.
TEST_F(KilledRunTest, KeepsTheOldPathListAsideAndTheNextRunMakesItTheBackup) {
  const testing::LongRun long_run(folder_.work, testing::kCutShortRecords);
  {
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Program program(folder_.work, output);
    ::close(output);
    ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
    ASSERT_TRUE(program.stop());
    program.send(SIGKILL);
    EXPECT_EQ(program.wait(), testing::killed_by(SIGKILL));
  }
  long_run.expect_files(LongRunEnd::kKilled);

  const std::string listing = testing::listing_of({"\\A", "\\B", "\\C"});
  write_file(folder_.work / "AREAS.LST", listing);
  const testing::Ending next = testing::run_program(folder_.work, folder_.root / "next.txt");
  EXPECT_EQ(next.exit, exited(0));
  EXPECT_TRUE(next.output.ends_with("* Open AREAS.LST... Ok!\n"
                                    "* A killed run's rotation was finished or undone.\n"
                                    "* Backup... (PATHS.LST to PATHS.BAK)\n"
                                    "* 3 directory... Ok!\n"
                                    "* THE END!\n"))
      << next.output;
  EXPECT_EQ(testing::snapshot(folder_.work), (std::map<std::string, std::string>{
                                          {"AREAS.LST", listing},
                                          {"PATHS.BAK", std::string(kOldPathList)},
                                          {"PATHS.LST", "\\A\r\n\\B\r\n\\C\r\n"},
                                          {"kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n"},
                                      }));
}

// A signal that comes after the last record is read, while the new list is flushed, still
// interrupts the run: it is looked for once more just before the new list takes its name.
TEST(LateInterruptTest, ASignalWhileTheNewListIsFlushedInterruptsTheRun) {
  if (::access(testing::kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  testing::RunFolder folder;
  write_file(folder.work / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
  write_file(folder.work / "AREAS.LST", testing::listing_record("\\A"));
  write_file(folder.work / "PATHS.LST", std::string(kOldPathList));
  write_file(folder.work / "PATHS.BAK", "\\OLDER\r\n");
  const auto before = testing::snapshot(folder.work);
  const testing::Ending ending = testing::run_program(
      folder.work, folder.root / "run.txt", {},
      testing::traced_kovre_command({"-qq", "-o", "/dev/null", "-e", "trace=fdatasync", "-e",
                                     "inject=fdatasync:signal=SIGTERM:when=1"}));
  EXPECT_EQ(ending.exit, exited(128 + SIGTERM)) << ending.output;
  EXPECT_EQ(testing::snapshot(folder.work), before);
}

}  // namespace
}  // namespace kovre
