// The one line on standard error of a run that does not end 0, for each way a run ends and
// each place standard error can be: a pipe or a file of its own gets the line; standard
// output's own file, by the same descriptor (2>&1) or opened again (>log 2>log), gets none,
// and the log is the same whatever standard error is. (A terminal: interrupt_terminal_test.)
// And the log as the run goes: a killed run's log shows how far it got.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "eventually.h"
#include "listing_fixture.h"
#include "long_run.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace kovre {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::exited;
using testing::Program;
using testing::read_file;
using testing::write_file;

enum class ErrorGoesTo { kPipe, kFileOfItsOwn, kOutputsDescriptor, kOutputsFileOpenedAgain };

struct Place {
  const char* what;
  ErrorGoesTo to;
  bool gets_the_line;
};

constexpr Place kPlaces[] = {
    {"a pipe", ErrorGoesTo::kPipe, true},
    {"a file of its own", ErrorGoesTo::kFileOfItsOwn, true},
    {"standard output's descriptor (2>&1)", ErrorGoesTo::kOutputsDescriptor, false},
    {"standard output's file opened again", ErrorGoesTo::kOutputsFileOpenedAgain, false},
};

struct RunEnd {
  testing::Exit exit;
  std::string log;
  std::string error;
};

// An ending: what the folder holds, whether another run holds its lock, what is done to the
// run once it is under way (nothing, or an interrupt), the status and the line.
struct Ending {
  const char* what;
  std::function<void(const fs::path& work)> prepare;
  std::function<void(Program&, const fs::path& work)> while_running;
  int status;
  std::string line;
  bool locked = false;
};

void put_config_and_listing(const fs::path& work, const std::string& config) {
  write_file(work / "kovre.cnf", config);
  write_file(work / "AREAS.LST", testing::listing_of({"\\A", "\\B"}));
}

const std::vector<Ending>& endings() {
  static const std::vector<Ending> kEndings = {
      {"a whole run",
       [](const fs::path& work) { put_config_and_listing(work, "P.LST\r\nAREAS.LST\r\n"); },
       nullptr, 0, ""},
      {"the listing missing: the error exit",
       [](const fs::path& work) {
         write_file(work / "kovre.cnf", "P.LST\r\nDATA/Areas.lst\r\n");
         fs::create_directory(work / "DATA");
       },
       nullptr, 1, "kovre: DATA/Areas.lst: listing file not found or access denied\n"},
      {"the path list in use by another run",
       [](const fs::path& work) {
         put_config_and_listing(work, "data/p.lst\r\nAREAS.LST\r\n");
         fs::create_directory(work / "data");
       },
       nullptr, 1,
       "kovre: data/p.lst: path list in use by another run; another kovre run holds its lock: "
       "try again once that run has ended\n",
       true},
      {"a path list in a folder that is not there",
       [](const fs::path& work) {
         put_config_and_listing(work, "NODIR\\PATHS.LST\r\nAREAS.LST\r\n");
       },
       nullptr, 255,
       "kovre: cannot lock the folder of NODIR\\PATHS.LST: path not found (error 76 at "
       "0004:0007)\n"},
      {"kovre.cnf with LF line ends",
       [](const fs::path& work) { put_config_and_listing(work, "PATHS.LST\nAREAS.LST\n"); },
       nullptr, 255,
       "kovre: cannot read the listing's name from kovre.cnf: input past end of file (error 62 "
       "at 0002:0006); its lines end in LF alone: end them with CR LF, or write both names on "
       "one line with a comma between\n"},
      {"interrupted by SIGTERM during the conversion",
       [](const fs::path& work) { const testing::LongRun run(work, testing::kCutShortRecords); },
       [](Program& program, const fs::path& work) {
         const fs::path new_list = work / testing::kTemporaryPathList;
         ASSERT_TRUE(eventually(
             [&] { return fs::exists(new_list) && fs::file_size(new_list) > 0; }, 10s, 1ms));
         ASSERT_TRUE(program.stop());
         program.send(SIGTERM);
         program.resume();
       },
       128 + SIGTERM, "kovre: interrupted by SIGTERM: the folder is as it was before the run\n"},
  };
  return kEndings;
}

RunEnd run_with_error_at(const Ending& ending, const Place& place, const fs::path& root) {
  const fs::path work = root / "work";
  fs::remove_all(work);
  fs::create_directory(work);
  ending.prepare(work);
  const fs::path log = root / "run.log";
  const fs::path error_file = root / "error.txt";
  const int output = testing::new_file(log);
  EXPECT_GE(output, 0);
  int pipe_ends[2] = {-1, -1};
  int error = -1;
  switch (place.to) {
    case ErrorGoesTo::kPipe:
      EXPECT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
      error = pipe_ends[1];
      break;
    case ErrorGoesTo::kFileOfItsOwn:
      error = testing::new_file(error_file);
      break;
    case ErrorGoesTo::kOutputsDescriptor:
      error = ::dup(output);
      break;
    case ErrorGoesTo::kOutputsFileOpenedAgain:
      error = ::open(log.c_str(), O_WRONLY | O_CLOEXEC);
      break;
  }
  EXPECT_GE(error, 0);
  // Another run's lock, as that run takes it: on the path list's folder.
  const int other_run =
      ending.locked ? ::open((work / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (ending.locked) {
    EXPECT_EQ(::flock(other_run, LOCK_EX), 0);
  }
  RunEnd end;
  {
    Program program(work, output, {.error = error});
    ::close(output);
    ::close(error);
    if (ending.while_running) ending.while_running(program, work);
    EXPECT_TRUE(program.ends_within(20s));
    end.exit = program.wait();
  }
  if (other_run >= 0) ::close(other_run);
  end.log = read_file(log);
  if (place.to == ErrorGoesTo::kPipe) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
      end.error.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
  } else if (place.to == ErrorGoesTo::kFileOfItsOwn) {
    end.error = read_file(error_file);
  }
  return end;
}

TEST(DiagnosticEndToEnd, OneLineOnStandardErrorWhereItIsNotTheLog) {
  const testing::ScratchFolder scratch;
  for (const Ending& ending : endings()) {
    std::string first_log;
    for (const Place& place : kPlaces) {
      SCOPED_TRACE(std::string(ending.what) + ", standard error " + place.what);
      const RunEnd end = run_with_error_at(ending, place, scratch.path());
      EXPECT_EQ(end.exit, exited(ending.status));
      if (place.gets_the_line) {
        EXPECT_EQ(end.error, ending.line);
      }
      // The log is the screen's, whatever standard error is.
      EXPECT_EQ(end.log.find("kovre: "), std::string::npos) << end.log;
      if (first_log.empty()) {
        first_log = end.log;
      } else {
        EXPECT_EQ(end.log, first_log);
      }
    }
  }
}

// The log holds every line ended before the run was killed: the checks and the backup line,
// the status line not yet ended.
TEST(DiagnosticEndToEnd, AKilledRunsLogShowsHowFarItGot) {
  const testing::RunFolder folder;
  const testing::LongRun long_run(folder.work, testing::kCutShortRecords);
  const fs::path log = folder.root / "run.log";
  const int output = testing::new_file(log);
  ASSERT_GE(output, 0);
  Program program(folder.work, output);
  ::close(output);
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  program.send(SIGKILL);
  EXPECT_EQ(program.wait(), testing::killed_by(SIGKILL));
  EXPECT_EQ(read_file(log), testing::banner_text() +
                                "* Open config file... Ok!\n"
                                "* Open AREAS.LST... Ok!\n"
                                "* Backup... (PATHS.LST to PATHS.BAK)\n");
}

}  // namespace
}  // namespace kovre
