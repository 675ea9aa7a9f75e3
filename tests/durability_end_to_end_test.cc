// What reaches the disk, and in which order, as the system calls of the built program show it
// (traced by strace): the new list's data is on the disk before the list takes its name, and
// the folder's entries after, before the run ends; the older backup is deleted only then.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "eventually.h"
#include "listing_fixture.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace kovre {
namespace {

namespace fs = std::filesystem;
using testing::exited;


// One traced call: its name, its arguments as written and what it returned.
struct TracedCall {
  std::string name;
  std::string arguments;
  long result;
};

std::vector<TracedCall> read_trace(const fs::path& trace) {
  static const std::regex kLine(R"(^\d+ +(\w+)\((.*)\) += (-?\d+))");
  std::vector<TracedCall> calls;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, kLine)) {
      calls.push_back({match[1], match[2], std::stol(match[3])});
    }
  }
  return calls;
}

// The calls in order, and where in them each step of the run is.
class Trace {
 public:
  explicit Trace(std::vector<TracedCall> calls) : calls_(std::move(calls)) {}

  // The first call from `from` on whose name and arguments match the patterns.
  std::optional<std::size_t> find(const std::string& name, const std::string& pattern,
                                  std::size_t from = 0) const {
    const std::regex wanted_name(name);
    const std::regex wanted(pattern);
    for (std::size_t at = from; at < calls_.size(); ++at) {
      if (std::regex_match(calls_[at].name, wanted_name) &&
          std::regex_search(calls_[at].arguments, wanted)) {
        return at;
      }
    }
    return std::nullopt;
  }
  const TracedCall& operator[](std::size_t at) const { return calls_[at]; }

 private:
  std::vector<TracedCall> calls_;
};

class DurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(testing::kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  }

  // Runs the program under strace in the work folder and returns the calls it made.
  Trace traced_run() {
    const fs::path trace = folder_.root / "trace.txt";
    const testing::Command command = testing::traced_kovre_command(
        {"-f", "-qq", "-o", trace.string(), "-e",
         "trace=openat,fdatasync,fsync,renameat2,rename,unlink,unlinkat"});
    const testing::Ending ending =
        testing::run_program(folder_.work, folder_.root / "run.txt", {}, command);
    EXPECT_EQ(ending.exit, exited(0)) << ending.output;
    return Trace(read_trace(trace));
  }

  testing::RunFolder folder_;
};

TEST_F(DurabilityTest, TheNewListIsOnTheDiskBeforeItsNameAndTheFolderAfter) {
  const struct {
    const char* what;
    bool path_list;
    bool backup;
  } kFolders[] = {
      {"a path list and an older backup", true, true},
      {"a path list", true, false},
      {"no path list", false, false},
  };
  for (const auto& folder : kFolders) {
    SCOPED_TRACE(folder.what);
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove(entry.path());
    testing::write_file(folder_.work / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
    testing::write_file(folder_.work / "AREAS.LST", testing::listing_of({"\\A", "\\B"}));
    if (folder.path_list) testing::write_file(folder_.work / "PATHS.LST", "\\OLD\r\n");
    if (folder.backup) testing::write_file(folder_.work / "PATHS.BAK", "\\OLDER\r\n");
    const Trace trace = traced_run();

    const auto created = trace.find("openat", R"("PATHS\.LST\+new", O_WRONLY)");
    ASSERT_TRUE(created);
    const std::string new_list = std::to_string(trace[*created].result);
    const auto data_flushed = trace.find("fdatasync", "^" + new_list + "$", *created);
    const auto named = trace.find("renameat2", R"("PATHS\.LST\+new", AT_FDCWD, "PATHS\.LST")");
    ASSERT_TRUE(data_flushed);
    ASSERT_TRUE(named);
    EXPECT_LT(*data_flushed, *named);
    const auto folder_opened = trace.find("openat", R"(^AT_FDCWD, "\.", .*O_DIRECTORY)", *named);
    ASSERT_TRUE(folder_opened);
    const std::string folder_fd = std::to_string(trace[*folder_opened].result);
    const auto folder_flushed = trace.find("fsync", "^" + folder_fd + "$", *folder_opened);
    ASSERT_TRUE(folder_flushed);
    // Nothing is deleted before the new list has its name on the disk: the older backup, set
    // aside until then, only after.
    // A deletion is unlink, or unlinkat where the system has no unlink (arm64).
    if (const auto first_deleted = trace.find("unlink(at)?", "."); first_deleted) {
      EXPECT_GT(*first_deleted, *folder_flushed);
    }
    EXPECT_EQ(trace.find("unlink(at)?", R"(^(AT_FDCWD, )?"PATHS\.LST\+bak"(, 0)?$)").has_value(),
              folder.backup);
    // Each rename is on the disk before the next one: the folder is flushed between them.
    int renames = 0;
    for (auto rename = trace.find("renameat2", "."); rename;
         rename = trace.find("renameat2", ".", *rename + 1)) {
      ++renames;
      const auto flushed = trace.find("fsync", ".", *rename);
      ASSERT_TRUE(flushed) << trace[*rename].arguments;
      if (const auto next = trace.find("renameat2", ".", *rename + 1)) {
        EXPECT_LT(*flushed, *next) << trace[*rename].arguments;
      }
    }
    EXPECT_EQ(renames, folder.path_list ? 3 : 1);
    EXPECT_EQ(testing::read_file(folder_.work / "PATHS.LST"), "\\A\r\n\\B\r\n");
  }
}

// A power cut just after two runs, on a real file system: an ext4 image mounted by loop is
// copied as the disk holds it (what the kernel has not written out yet is not in the copy),
// and the copy, mounted, replays its journal as after a power cut. Both lists are there,
// whole: the new one under its name, the one before it as the backup.
TEST(PowerCutOnDiskTest, TheListsOfAFinishedRunAreOnTheDisk) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an ext4 image by loop needs root";
  const testing::ScratchFolder scratch;
  const fs::path image = scratch.path() / "disk.img";
  const fs::path copy = scratch.path() / "cut.img";
  const fs::path disk = scratch.folder("disk");
  const fs::path after = scratch.folder("after");
  const auto shell = [](const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  };
  if (!shell("truncate -s 64M " + image.string() + " && mkfs.ext4 -qF -m0 " + image.string())) {
    GTEST_SKIP() << "mkfs.ext4 cannot make an image here";
  }
  // Loop devices are few and shared with whatever else runs on the machine: a mount waits for
  // one to come free.
  const auto mount = [&](const fs::path& file, const fs::path& at) {
    const std::string command = "mount -o loop " + file.string() + " " + at.string();
    return testing::eventually([&] { return shell(command); }, std::chrono::seconds(30),
                               std::chrono::milliseconds(200));
  };
  if (!mount(image, disk)) {
    GTEST_SKIP() << "an image cannot be mounted by loop here";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  };
  const Unmount unmount_disk{disk};
  const testing::NumberedListing first = testing::numbered_listing(100'000);
  const testing::NumberedListing second = testing::numbered_listing(100'001);
  testing::write_file(disk / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
  testing::write_file(disk / "PATHS.LST", "\\OLD\r\n");
  testing::write_file(disk / "PATHS.BAK", "\\OLDER\r\n");
  for (const testing::NumberedListing* listing : {&first, &second}) {
    testing::write_file(disk / "AREAS.LST", listing->listing);
    ::sync();
    const testing::Ending ending = testing::run_program(disk, scratch.path() / "run.txt");
    ASSERT_EQ(ending.exit, exited(0)) << ending.output;
  }
  // The power goes now: the disk holds what was written to it, and no more.
  ASSERT_TRUE(shell("cp --sparse=always " + image.string() + " " + copy.string()));
  // The copy is taken: the disk's loop device is not needed any more.
  ::umount2(disk.c_str(), MNT_DETACH);
  ASSERT_TRUE(mount(copy, after));
  const Unmount unmount_after{after};
  EXPECT_TRUE(testing::read_file(after / "PATHS.LST") == second.path_list)
      << testing::read_file(after / "PATHS.LST").size() << " bytes";
  EXPECT_TRUE(testing::read_file(after / "PATHS.BAK") == first.path_list)
      << testing::read_file(after / "PATHS.BAK").size() << " bytes";
}

}  // namespace
}  // namespace kovre
