// Two runs of the built program on one path list at once: the second takes the error exit
// before it renames or deletes anything, and the first ends as if it had been alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "eventually.h"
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
  ASSERT_TRUE(eventually([&] { return long_run.converting(); }, 10s, 1ms));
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

}  // namespace
}  // namespace kovre
