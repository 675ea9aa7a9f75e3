// Two runs of the built program on one path list at once: the second takes the error exit
// before it renames or deletes anything, and the first ends as if it had been alone; and many
// at once, each ending well or in use, the folder holding whole lists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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

// Each file's size: enough to see a file made, removed, renamed or written, without reading a
// listing of a hundred megabytes.
std::map<std::string, std::uintmax_t> sizes(const fs::path& folder) {
  std::map<std::string, std::uintmax_t> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    found[entry.path().filename().string()] = entry.file_size();
  }
  return found;
}

class TwoRunsTest : public ::testing::Test {
 protected:
  testing::RunFolder folder_;
};

// The first run is held stopped in the middle of its conversion while the second one runs.
TEST_F(TwoRunsTest, TheSecondRunLeavesThePathListToTheFirst) {
  const testing::LongRun long_run(folder_.work, testing::kRunToTheEndRecords);
  const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  Program first(folder_.work, output);
  ::close(output);
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 30s, 1ms));
  ASSERT_TRUE(first.stop());
  const auto before = sizes(folder_.work);

  const testing::Ending second = testing::run_program(folder_.work, folder_.root / "second.txt");
  EXPECT_EQ(second.exit, exited(1));
  EXPECT_TRUE(second.output.ends_with(
      "* Open AREAS.LST... Ok!\n* ERROR: path list in use by another run!!! (PATHS.LST)\n"))
      << second.output;
  EXPECT_EQ(sizes(folder_.work), before);

  first.resume();
  ASSERT_TRUE(first.ends_within(30s));
  EXPECT_EQ(first.wait(), exited(0));
  long_run.expect_files(testing::LongRunEnd::kFinished);
}

// A second run in another folder, on the first one's path list: its own kovre.cnf and listing.
void put_second_run(const fs::path& work, const std::string& list) {
  fs::create_directory(work / "second");
  testing::write_file(work / "second" / "kovre.cnf", "..\\PATHS.LST\r\nAREAS.LST\r\n");
  testing::write_file(work / "second" / "AREAS.LST", testing::listing_record(list));
}

// Run A held by a delay at a chosen call (strace), run B on the same path list started
// meanwhile: B takes the error exit "in use" and touches nothing, whether A is converting, its
// old list set aside, or its new list already in place and the older backup not yet deleted;
// A ends as if it had been alone.
TEST_F(TwoRunsTest, ARunHeldAtAnyStepKeepsTheFolderFromAnother) {
  if (::access(testing::kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  // Each hold, and the file that shows the run has got to it: the second run starts then, not
  // after a set time that a loaded machine could outlast before the first gets there.
  const struct {
    const char* hold;
    const char* file;
  } kHolds[] = {
      // The new list's data flushed: converting, the old list set aside.
      {"inject=fdatasync:delay_enter=1500000:when=1", "PATHS.LST+new"},
      // The older backup's deletion: the new list in place.
      {"inject=unlink,unlinkat:delay_enter=1500000:when=1", "PATHS.LST"},
  };
  for (const auto& c : kHolds) {
    SCOPED_TRACE(c.hold);
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove_all(entry.path());
    testing::write_file(folder_.work / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
    testing::write_file(folder_.work / "AREAS.LST", testing::listing_record("\\A"));
    testing::write_file(folder_.work / "PATHS.LST", "\\OLD\r\n");
    testing::write_file(folder_.work / "PATHS.BAK", "\\OLDER\r\n");
    put_second_run(folder_.work, "\\B");
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Program first(folder_.work, output, testing::Limits{},
                  testing::traced_kovre_command({"-f", "-qq", "-o", "/dev/null", "-e", c.hold}));
    ::close(output);
    ASSERT_TRUE(eventually([&] { return testing::read_file(folder_.work / c.file) == "\\A\r\n"; },
                           30s, 1ms));
    const testing::Ending second =
        testing::run_program(folder_.work / "second", folder_.root / "second.txt");
    EXPECT_EQ(second.exit, exited(1)) << second.output;
    EXPECT_TRUE(second.output.ends_with(
        "* ERROR: path list in use by another run!!! (..\\PATHS.LST)\n"))
        << second.output;
    ASSERT_TRUE(first.ends_within(30s));
    EXPECT_EQ(first.wait(), exited(0));
    fs::remove_all(folder_.work / "second");
    EXPECT_EQ(testing::snapshot(folder_.work),
              (std::map<std::string, std::string>{{"AREAS.LST", testing::listing_record("\\A")},
                                                  {"PATHS.BAK", "\\OLD\r\n"},
                                                  {"PATHS.LST", "\\A\r\n"},
                                                  {"kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n"}}));
  }
}

// 32 runs started together on one path list, each from a folder of its own with a listing of
// its own, again and again: each ends well or in use (never fatally), and the folder holds
// whole lists, one of the runs' as the path list, and nothing else.
TEST_F(TwoRunsTest, ManyRunsAtOnceEachEndWellOrInUse) {
  constexpr int kRuns = 32;
  constexpr int kRounds = 10;
  std::vector<std::string> lists;
  for (int run = 0; run < kRuns; ++run) {
    const fs::path folder = folder_.work / ("run" + std::to_string(run));
    fs::create_directory(folder);
    testing::write_file(folder / "kovre.cnf", "..\\LISTS\\PATHS.LST\r\nAREAS.LST\r\n");
    testing::write_file(folder / "AREAS.LST",
                        testing::listing_record("\\RUN" + std::to_string(run)));
    lists.push_back("\\RUN" + std::to_string(run) + "\r\n");
  }
  const fs::path shared = folder_.work / "LISTS";
  fs::create_directory(shared);
  testing::write_file(shared / "PATHS.LST", "\\OLD\r\n");
  lists.push_back("\\OLD\r\n");
  const auto whole = [&](const std::string& bytes) {
    return std::find(lists.begin(), lists.end(), bytes) != lists.end();
  };
  const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<Program>> runs;
    for (int run = 0; run < kRuns; ++run) {
      runs.push_back(
          std::make_unique<Program>(folder_.work / ("run" + std::to_string(run)), output));
    }
    int finished = 0;
    for (const auto& run : runs) {
      ASSERT_TRUE(run->ends_within(60s));
      const auto ending = run->wait();
      EXPECT_TRUE(ending == exited(0) || ending == exited(1));
      if (ending == exited(0)) ++finished;
    }
    EXPECT_GE(finished, 1);
    const auto files = testing::snapshot(shared);
    EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
    for (const auto& [name, bytes] : files) {
      EXPECT_TRUE((name == "PATHS.LST" || name == "PATHS.BAK") && whole(bytes)) << name;
    }
  }
  ::close(output);
}

}  // namespace
}  // namespace kovre
