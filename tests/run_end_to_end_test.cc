// The built program run in a temporary folder, standard input from /dev/null and standard
// output to a file: the files it leaves, its exit status and the text of its screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "listing_fixture.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace kovre {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

// The first item names the path list to write, the second the listing to read. The names are in
// lower case while most tests put the files under upper-case names, so those runs also depend on a
// match that ignores case.
constexpr std::string_view kConfig = "data\\paths.lst\r\ndata\\areas.lst\r\n";
constexpr std::string_view kOldPathList = "\\OLD\\X\r\n";
// One line for each whole record of the typical listing; \FILES\D is absent because its record is
// cut short.
constexpr std::string_view kNewPathList = "\\FILES\\A\r\n\\FILES\\B\r\n\\FILES\\C\r\n";

using testing::Ending;
using testing::exited;

// Each test fills folder_.work with put(), runs the program there and compares snapshot() with the
// files it expects. gtest makes a new fixture for each test, but a test that loops over cases
// keeps one folder throughout.
class RunEndToEndTest : public ::testing::Test {
 protected:
  testing::RunFolder folder_;

  // No test makes the DATA folder itself, so this relies on write_file to make the folders in a
  // name.
  void put(const fs::path& name, std::string_view bytes) { write_file(folder_.work / name, bytes); }

  // A config file naming DATA\PATHS.LST and DATA\AREAS.LST, a listing of three records and a
  // partial one, and a path list to keep.
  void put_typical_files() {
    put("kovre.cnf", kConfig);
    // A record takes 96 bytes, so 95 is the longest partial one: 3 * 96 + 95 = 383 bytes, which
    // hold 3 whole records. A program that rounded up would list a fourth directory.
    put("DATA/AREAS.LST", testing::listing_of({"\\FILES\\A", "\\FILES\\B", "\\FILES\\C"}) +
                              testing::listing_record("\\FILES\\D").substr(0, 95));
    put("DATA/PATHS.LST", kOldPathList);
  }

  std::map<std::string, std::string> snapshot() const { return testing::snapshot(folder_.work); }

  // The transcript goes to folder_.root and not to folder_.work, where it would turn up in
  // snapshot() as a file the run had left.
  Ending run_kovre() const { return testing::run_program(folder_.work, folder_.root / "transcript.txt"); }
};

// Each ending the run chooses for itself, from the files it finds: the exit status, the
// screen after the banner, and every file the folder holds afterwards.
TEST_F(RunEndToEndTest, EndingsByTheFilesFound) {
  using Files = std::map<std::string, std::string>;
  const std::string listing = testing::listing_of({"\\FILES\\A", "\\FILES\\B", "\\FILES\\C"}) +
                              testing::listing_record("\\FILES\\D").substr(0, 95);
  // Strings rather than views, because a std::string_view does not convert implicitly to the
  // std::string values that the Files tables hold.
  const std::string config(kConfig);
  const std::string old_list(kOldPathList);
  const std::string new_list(kNewPathList);
  // Ends without a line break because the outcome decides what follows: " Ok!" on the same line
  // when the listing is accepted, or a line break and the error when it is not.
  const std::string kOpened = "* Open config file... Ok!\n* Open DATA\\AREAS.LST...";
  // `before` names files alone, while `after` also needs an entry for each directory, since
  // snapshot() reports those too. Names in `after` are compared with their case, which is how the
  // lower-case and mixed-case rows show what name the program gave a file it made.
  const struct {
    const char* what;
    Files before;
    int status;
    std::string screen;
    Files after;
  } cases[] = {
      {"a typical run keeps the old path list and writes the new one",
       {{"kovre.cnf", config}, {"DATA/AREAS.LST", listing}, {"DATA/PATHS.LST", old_list}},
       0,
       kOpened + " Ok!\n* Backup... (DATA\\PATHS.LST to DATA\\PATHS.BAK)\n"
                 "* 3 directory... Ok!\n* THE END!\n",
       {{"kovre.cnf", config}, {"DATA", "<directory>"}, {"DATA/AREAS.LST", listing},
        {"DATA/PATHS.BAK", old_list}, {"DATA/PATHS.LST", new_list}}},
      {"an empty path list is made anew without a backup",
       {{"kovre.cnf", config}, {"DATA/AREAS.LST", listing}, {"DATA/PATHS.LST", ""}},
       0,
       kOpened + " Ok!\n* 3 directory... Ok!\n* THE END!\n",
       {{"kovre.cnf", config}, {"DATA", "<directory>"}, {"DATA/AREAS.LST", listing},
        {"DATA/PATHS.LST", new_list}}},
      {"a missing config file leaves nothing",
       {},
       1,
       "* Open config file...\n* ERROR: config file not found or access denied!!! (KOVRE.CNF)\n",
       {}},
      {"an empty config file is deleted",
       {{"kovre.cnf", ""}},
       1,
       "* Open config file...\n* ERROR: config file not found or access denied!!! (KOVRE.CNF)\n",
       {}},
      {"a missing listing leaves the path list alone",
       {{"kovre.cnf", config}, {"DATA/PATHS.LST", old_list}},
       1,
       kOpened + "\n* ERROR: listing file not found or access denied!!! (DATA\\AREAS.LST)\n",
       {{"kovre.cnf", config}, {"DATA", "<directory>"}, {"DATA/PATHS.LST", old_list}}},
      {"an empty listing is deleted and the path list left alone",
       {{"kovre.cnf", config}, {"DATA/AREAS.LST", ""}, {"DATA/PATHS.LST", old_list}},
       1,
       kOpened + "\n* ERROR: listing file not found or access denied!!! (DATA\\AREAS.LST)\n",
       {{"kovre.cnf", config}, {"DATA", "<directory>"}, {"DATA/PATHS.LST", old_list}}},
      {"a path list in lower case keeps its name, and its backup is in lower case too",
       {{"kovre.cnf", config}, {"data/areas.lst", listing}, {"data/paths.lst", old_list}},
       0,
       kOpened + " Ok!\n* Backup... (DATA\\PATHS.LST to DATA\\PATHS.BAK)\n"
                 "* 3 directory... Ok!\n* THE END!\n",
       {{"kovre.cnf", config}, {"data", "<directory>"}, {"data/areas.lst", listing},
        {"data/paths.bak", old_list}, {"data/paths.lst", new_list}}},
      {"a new path list takes its name as written",
       {{"kovre.cnf", "data\\Paths.lst,data\\areas.lst"}, {"DATA/AREAS.LST", listing}},
       0,
       kOpened + " Ok!\n* 3 directory... Ok!\n* THE END!\n",
       {{"kovre.cnf", "data\\Paths.lst,data\\areas.lst"}, {"DATA", "<directory>"},
        {"DATA/AREAS.LST", listing}, {"DATA/Paths.lst", new_list}}},
      {"a byte order mark before the first name is skipped",
       {{"kovre.cnf", "\xEF\xBB\xBF" + config}, {"DATA/AREAS.LST", listing},
        {"DATA/PATHS.LST", old_list}},
       0,
       kOpened + " Ok!\n* Backup... (DATA\\PATHS.LST to DATA\\PATHS.BAK)\n"
                 "* 3 directory... Ok!\n* THE END!\n",
       {{"kovre.cnf", "\xEF\xBB\xBF" + config}, {"DATA", "<directory>"},
        {"DATA/AREAS.LST", listing}, {"DATA/PATHS.BAK", old_list}, {"DATA/PATHS.LST", new_list}}},
      {"a listing named like the backup of no path list is converted",
       {{"kovre.cnf", "LS.XYZ,LS.BAK"}, {"LS.BAK", listing}},
       0,
       "* Open config file... Ok!\n* Open LS.BAK... Ok!\n* 3 directory... Ok!\n* THE END!\n",
       {{"kovre.cnf", "LS.XYZ,LS.BAK"}, {"LS.BAK", listing}, {"LS.XYZ", new_list}}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    // The cases share one folder, so it is emptied first. Otherwise the PATHS.BAK of the first
    // case would still be there in the second, which expects no backup.
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : item.before) put(name, bytes);
    const Ending ending = run_kovre();
    EXPECT_EQ(ending.exit, exited(item.status));
    // The whole transcript is compared, so an extra, missing or reordered line fails the case, not
    // just a wrong last message.
    EXPECT_EQ(ending.output, testing::banner_text() + item.screen);
    // Map equality covers names and contents both ways: a file left over fails the case as surely
    // as one lost or altered.
    EXPECT_EQ(snapshot(), item.after);
  }
}

// The endings that keep a file from being lost: each leaves every file as it was.
TEST_F(RunEndToEndTest, ARotationThatWouldLoseAFileIsRefusedWithStatus1) {
  // In the first row the path list would be its own backup. In the second the new list would
  // replace the listing it is made from. In the third, moving PATHS.LST to PATHS.BAK would
  // overwrite the listing.
  const struct {
    const char* config;
    const char* message;
  } cases[] = {
      {"data\\paths.bak,data\\areas.lst",
       "* ERROR: path list name ends in BAK!!! (DATA\\PATHS.BAK)"},
      {"data\\areas.lst,data\\areas.lst",
       "* ERROR: listing file is the path list!!! (DATA\\AREAS.LST)"},
      {"data\\paths.lst,data\\paths.bak",
       "* ERROR: listing file is the path list backup!!! (DATA\\PATHS.BAK)"},
  };
  // No clearing is needed between these cases: each pass writes the same four files again, and a
  // refused run is expected to leave them alone.
  for (const auto& item : cases) {
    put_typical_files();
    put("kovre.cnf", item.config);
    // The backup gets the listing's bytes so that the third config names a usable listing. The
    // refusal then comes from the clash of names and not from a missing or empty file.
    put("DATA/PATHS.BAK", read_file(folder_.work / "DATA/AREAS.LST"));
    const auto before = snapshot();
    const Ending ending = run_kovre();
    EXPECT_EQ(ending.exit, exited(1)) << item.config;
    EXPECT_TRUE(ending.output.ends_with(std::string(item.message) + "\n")) << ending.output;
    EXPECT_EQ(snapshot(), before) << item.config;
  }
}

TEST_F(RunEndToEndTest, AConfigFileWithOneItemIsAFatalErrorThatChangesNothing) {
  put_typical_files();
  // Replaces the two-item config just written. Reading the second item then runs past the end of
  // the file, which gives the message looked for below.
  put("kovre.cnf", "data\\paths.lst\r\n");
  const auto before = snapshot();
  const Ending ending = run_kovre();
  // 255 sets a fatal error apart from the endings the run chooses for itself, which exit with 0 or
  // 1.
  EXPECT_EQ(ending.exit, exited(255));
  EXPECT_NE(ending.output.find("L'entrée dépasse la fin de fichier."), std::string::npos)
      << ending.output;
  EXPECT_EQ(snapshot(), before);
}

// The listing is only ever read: one that is a running program, which the system lets no one
// open for writing, is checked and converted like any other, and stays as it was.
TEST_F(RunEndToEndTest, AListingThatIsARunningProgramIsRead) {
  // The program's own bytes serve as the listing, taken as 96-byte records with a shorter rest
  // dropped: a file of 35,000 bytes would give 364 directories.
  const std::string program = read_file("/bin/sleep");
  if (program.empty()) GTEST_SKIP() << "no /bin/sleep to run";
  put("kovre.cnf", "paths.lst\r\nareas.lst\r\n");
  put("areas.lst", program);
  put("paths.lst", kOldPathList);
  // The copy needs the execute bits for execl. Its owner keeps write permission, so what bars
  // writing is that the file is being executed, not its mode.
  fs::permissions(folder_.work / "areas.lst", fs::perms(0755));
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    ::execl((folder_.work / "areas.lst").c_str(), "areas.lst", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // This link names the test's own binary until execl has succeeded in the child, and the copy in
  // the work folder after that.
  const fs::path exe = "/proc/" + std::to_string(running) + "/exe";
  std::error_code gone;
  // Waits for the exec, since before it the listing is not yet a running program. The wait is
  // bounded at 500 turns of 10 ms, about 5 seconds. The error_code overload makes a failed read
  // return an empty path instead of throwing.
  for (int wait = 0; wait < 500 && fs::read_symlink(exe, gone) != folder_.work / "areas.lst";
       ++wait) {
    ::usleep(10'000);
  }
  // Has to finish while the child still sleeps its 30 seconds; the child is killed and reaped
  // before the checks.
  const Ending ending = run_kovre();
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  EXPECT_EQ(ending.exit, exited(0)) << ending.output;
  EXPECT_NE(ending.output.find("* Open AREAS.LST... Ok!\n"), std::string::npos) << ending.output;
  // The summary leaves what of the last path's status item it does not cover.
  EXPECT_NE(ending.output.find("\n* " + std::to_string(program.size() / 96) + " directory... Ok!"),
            std::string::npos)
      << ending.output;
  EXPECT_EQ(read_file(folder_.work / "areas.lst"), program);
  EXPECT_EQ(read_file(folder_.work / "paths.bak"), kOldPathList);
}

// Another process holds a read lease on kovre.cnf, the listing and the path list: the run
// reads and rotates them without breaking any (a break would end the holder with SIGIO).
TEST_F(RunEndToEndTest, FilesUnderAnotherProcesssReadLeaseAreUsedAndTheLeasesKept) {
  put_typical_files();
  const std::string listing = read_file(folder_.work / "DATA/AREAS.LST");
  // The holder reports through this pipe that its leases are in place, so the run cannot start too
  // early.
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(held[0]);
    for (const char* name : {"kovre.cnf", "DATA/AREAS.LST", "DATA/PATHS.LST"}) {
      // A read lease is granted on a descriptor opened read-only. The descriptors are left open on
      // purpose, because closing one would give up its lease.
      const int file = ::open((folder_.work / name).c_str(), O_RDONLY);
      if (file < 0 || ::fcntl(file, F_SETLEASE, F_RDLCK) != 0) ::_exit(2);
    }
    // Sent after the third lease. If any was refused, the child has exited without writing and the
    // parent reads end of file instead.
    if (::write(held[1], "h", 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }
  ::close(held[1]);
  char said = 0;
  // End of file can arrive because the parent closed its own copy of the write end first; with
  // that still open, this read would block for good when the holder fails.
  const bool leased = ::read(held[0], &said, 1) == 1;
  ::close(held[0]);
  if (!leased) {
    ::waitpid(holder, nullptr, 0);
    GTEST_SKIP() << "no lease on this file system";
  }
  const Ending ending = run_kovre();
  // With WNOHANG, 0 means the holder is still running. Had SIGIO ended it, the call would return
  // its process id. This must come before the kill below, which ends the holder in any case.
  EXPECT_EQ(::waitpid(holder, nullptr, WNOHANG), 0) << "a lease was broken";
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(ending.exit, exited(0)) << ending.output;
  // A lease belongs to the file and not to its name, so moving the old path list to PATHS.BAK
  // leaves it whole, whereas opening PATHS.LST in place for writing would break it.
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"DATA", "<directory>"},
                                                             {"DATA/AREAS.LST", listing},
                                                             {"DATA/PATHS.BAK", std::string(kOldPathList)},
                                                             {"DATA/PATHS.LST", std::string(kNewPathList)},
                                                             {"kovre.cnf", std::string(kConfig)}}));
}

}  // namespace
}  // namespace kovre
