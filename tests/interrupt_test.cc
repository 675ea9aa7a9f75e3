// Where a run looks for an interrupt: a signal that comes during one phase ends the run before
// the next one starts, with host::Interrupted and the signal's number, once the old path list
// is back in place. Each case runs in a child process of its own (a death test), so the
// handlers never stay in the test binary.
#include "host/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "fake_file_system.h"
#include "listing_fixture.h"
#include "quiet_console.h"
#include "run/run_sequence.h"

namespace kovre::testing {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kConfig = "PATHS.LST\r\nAREAS.LST\r\n";
const std::string kListing = listing_of({"\\A", "\\B", "\\C"});
const std::string kOldPathList = "\\OLD\r\n";
const Files kFiles = {{"KOVRE.CNF", kConfig}, {"AREAS.LST", kListing}, {"PATHS.LST", kOldPathList}};

struct Case {
  const char* what;
  // The call before which the signal comes.
  std::string call;
  // The last call the run makes.
  std::string last_call;
  Files left;
};

// In the child: 0 when the run ends as the case says, 1 (with the reason on standard error)
// otherwise.
int interrupted_run(const Case& c) {
  host::install_interrupt_handlers();
  FakeFileSystem files;
  files.files = kFiles;
  files.before = [&](const std::string& call) {
    if (call == c.call) std::raise(SIGTERM);
  };
  QuietConsole console;
  try {
    run::rebuild_path_list(console.console, files);
    std::fprintf(stderr, "the run was not interrupted\n");
    return 1;
  } catch (const host::Interrupted& interrupted) {
    bool as_expected = interrupted.signal == SIGTERM;
    if (!as_expected) std::fprintf(stderr, "interrupted by %d\n", interrupted.signal);
    if (files.log.empty() || files.log.back() != c.last_call) {
      as_expected = false;
      for (const std::string& call : files.log) std::fprintf(stderr, "call: %s\n", call.c_str());
    }
    if (files.files != c.left) {
      as_expected = false;
      for (const auto& [name, bytes] : files.files) {
        std::fprintf(stderr, "file: %s, %zu bytes\n", name.c_str(), bytes.size());
      }
    }
    return as_expected ? 0 : 1;
  }
}

TEST(InterruptTest, ASignalDuringAPhaseEndsTheRunBeforeTheNext) {
  const Case kCases[] = {
      // The configuration file is read to its end before the run stops.
      {"configuration check", "measure kovre.cnf", "open_input kovre.cnf", kFiles},
      {"listing check", "measure AREAS.LST", "measure AREAS.LST", kFiles},
      // After the rotation the old path list is put back, and the new one removed; the lock
      // goes last.
      {"rotation", "rename PATHS.LST PATHS.LST+old", "unlock PATHS.LST", kFiles},
      // Not one record is converted.
      {"opening of the conversion's files", "create_output PATHS.LST+new", "unlock PATHS.LST",
       kFiles},
      // Up to the last moment before the new list takes its name: while it is flushed and
      // closed, and while the old list becomes the backup.
      {"new list closed", "close PATHS.LST+new", "unlock PATHS.LST", kFiles},
      {"old list made the backup", "rename PATHS.LST+old PATHS.BAK", "unlock PATHS.LST", kFiles},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(std::exit(interrupted_run(c)), ::testing::ExitedWithCode(0), "");
  }
}

// A signal that comes once the new list is taking its name lets the run finish: it ends as a
// run that had none, the new list in place.
TEST(InterruptTest, ASignalAsTheNewListTakesItsNameLetsTheRunFinish) {
  const auto finished_run = [] {
    host::install_interrupt_handlers();
    FakeFileSystem files;
    files.files = kFiles;
    files.before = [&](const std::string& call) {
      if (call == "rename PATHS.LST+new PATHS.LST") std::raise(SIGTERM);
    };
    QuietConsole console;
    const int status = run::rebuild_path_list(console.console, files).status;
    const bool in_place = files.file("PATHS.LST") == "\\A\r\n\\B\r\n\\C\r\n" &&
                          files.file("PATHS.BAK") == kOldPathList;
    if (status != run::kNormalEnd || !in_place) std::fprintf(stderr, "status %d\n", status);
    return status == run::kNormalEnd && in_place ? 0 : 1;
  };
  EXPECT_EXIT(std::exit(finished_run()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kovre::testing
