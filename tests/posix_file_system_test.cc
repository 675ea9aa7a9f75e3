// The POSIX file system on a scratch folder, in what only this host does: symlinks, FIFOs,
// devices, modes, the system's limits, names without drive letters. What every file system
// promises is checked in file_system_contract_test.cc.
#include "host/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>

#include "file_operations.h"
#include "host/buffered_output_file.h"
#include "scratch_folder.h"

namespace kovre::host {
namespace {

using testing::read_file;
using testing::write_file;
namespace error = failure::error;
namespace fs = std::filesystem;
using failure::kNoError;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  testing::ScratchFolder scratch_;
  testing::CurrentDirectory here_{scratch_.path()};

  // The names in the scratch directory, for checking that a call left it as it was.
  static std::set<std::string> entries() {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  PosixFileSystem files_;
};

// A symlink that points nowhere is a missing file, and measuring it makes nothing: not the
// symlink's target either.
TEST_F(PosixFileSystemTest, MeasureCreatesNoSymlinksTarget) {
  fs::create_symlink("nowhere.lst", "dangling.lst");
  const std::set<std::string> before = entries();
  EXPECT_EQ(files_.measure(FileName("DANGLING.LST")).error, error::kFileNotFound);
  EXPECT_EQ(entries(), before);
}

// A file is measured when it may be read or written, and refused only when neither is
// allowed; nothing is opened to find out.
TEST_F(PosixFileSystemTest, MeasureTakesAFileThatMayBeReadOrWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is never refused access by a file's mode";
  write_file("read.only", "12");
  write_file("write.only", "123");
  write_file("no.access", "1234");
  fs::permissions("read.only", fs::perms::owner_read);
  fs::permissions("write.only", fs::perms::owner_write);
  fs::permissions("no.access", fs::perms::none);
  EXPECT_EQ(files_.measure(FileName("READ.ONLY")).value, 2u);
  EXPECT_EQ(files_.measure(FileName("WRITE.ONLY")).value, 3u);
  EXPECT_EQ(files_.measure(FileName("NO.ACCESS")).error, error::kPathFileAccessError);
  fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
  // Where nothing can be made, a missing file is still just not found.
  EXPECT_EQ(files_.measure(FileName("NEW.LST")).error, error::kFileNotFound);
  fs::permissions(".", fs::perms::owner_all);
}

// A directory, a FIFO and a device (reached through a symlink, which is followed) are never
// opened, created over, deleted or renamed.
TEST_F(PosixFileSystemTest, RefusesAnythingButARegularFile) {
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0666), 0);
  fs::create_symlink("/dev/null", "device");
  fs::create_directory_symlink("folder", "folder-link");
  const std::set<std::string> before = entries();
  for (const char* name : {"FOLDER", "PIPE", "DEVICE", "FOLDER-LINK", "."}) {
    for (const testing::FileOperation& operation : testing::kFileOperations) {
      EXPECT_EQ(operation.call(files_, name), error::kPathFileAccessError)
          << operation.what << " " << name;
    }
  }
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status("folder")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("pipe")));
  EXPECT_EQ(fs::read_symlink("device"), "/dev/null");
}

// A file without write permission for its owner is kept, also when root runs the program,
// and at the new version's name too.
TEST_F(PosixFileSystemTest, ReadOnlyFileIsNeitherDeletedNorOverwritten) {
  write_file("old.bak", "kept");
  write_file("PATHS.LST+new", "kept too");
  for (const char* name : {"old.bak", "PATHS.LST+new"}) {
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_write);
  }
  EXPECT_EQ(files_.remove(FileName("OLD.BAK")), error::kPathFileAccessError);
  EXPECT_EQ(files_.create_output(FileName("OLD.BAK")).error, error::kFileAlreadyExists);
  EXPECT_EQ(files_.create_output(FileName("PATHS.LST", WorkFile::kNewVersion)).error,
            error::kPathFileAccessError);
  EXPECT_EQ(read_file("old.bak"), "kept");
  EXPECT_EQ(read_file("PATHS.LST+new"), "kept too");

  write_file("other.bak", "gone");
  EXPECT_EQ(files_.remove(FileName("OTHER.BAK")), kNoError);
  EXPECT_FALSE(fs::exists("other.bak"));
}

// Names longer than the system takes, a part of one or the whole, are bad names; nothing is
// left behind.
TEST_F(PosixFileSystemTest, NamesOverTheSystemsLimitsAreBadNames) {
  const std::string long_component(300, 'A');
  std::string long_path;
  for (int i = 0; i < 2100; ++i) long_path += "A\\";
  long_path += "X";
  EXPECT_EQ(files_.measure(FileName(long_component)).error, error::kBadFileName);
  EXPECT_EQ(files_.measure(FileName(long_path)).error, error::kBadFileName);
  EXPECT_TRUE(entries().empty());
}

TEST_F(PosixFileSystemTest, OutputIsBufferedUntilFullOrClosed) {
  Outcome<std::unique_ptr<OutputFile>> output = files_.create_output(FileName("out.txt"));
  ASSERT_EQ(output.error, kNoError);
  EXPECT_EQ(fs::file_size("out.txt"), 0u);

  const std::string block(kOutputBufferSize, 'B');
  EXPECT_EQ(output.value->write("abc"), kNoError);
  EXPECT_EQ(fs::file_size("out.txt"), 0u);
  EXPECT_EQ(output.value->write(block), kNoError);
  EXPECT_EQ(fs::file_size("out.txt"), 3 + block.size());
  EXPECT_EQ(output.value->write("xyz"), kNoError);
  EXPECT_EQ(fs::file_size("out.txt"), 3 + block.size());
  EXPECT_EQ(output.value->close(), kNoError);
  EXPECT_EQ(read_file("out.txt"), "abc" + block + "xyz");
  EXPECT_EQ(output.value->close(), kNoError);

  // Dropped without close(): still written out.
  output = files_.create_output(FileName("tail.txt"));
  ASSERT_EQ(output.error, kNoError);
  EXPECT_EQ(output.value->write("tail"), kNoError);
  output.value.reset();
  EXPECT_EQ(read_file("tail.txt"), "tail");
}

// A file size limit makes the host refuse writes past it, as a full disk would, in a process
// that starts with SIGXFSZ at its default (which ends the process).
TEST_F(PosixFileSystemTest, FullFileKeepsTheBytesWrittenBeforeIt) {
  const rlim_t limit = kOutputBufferSize + 1000;
  std::string lines;
  for (int i = 0; lines.size() < 2 * limit; ++i) lines += "line " + std::to_string(i) + "\r\n";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit file_size = {limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &file_size) != 0) ::_exit(1);
    PosixFileSystem files;
    Outcome<std::unique_ptr<OutputFile>> output = files.create_output(FileName("FULL.TXT"));
    if (output.error != kNoError) ::_exit(2);
    for (std::size_t at = 0; at < lines.size(); at += 13) {
      const ErrorNumber written = output.value->write(std::string_view(lines).substr(at, 13));
      if (written != kNoError) ::_exit(written);
    }
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), error::kDiskFull);
  EXPECT_EQ(read_file("FULL.TXT"), lines.substr(0, limit));
}

// Names on this host have no drive letter: such a name leads to no file, no temporary file
// and no lock (the lock is that error).
TEST_F(PosixFileSystemTest, NamesWithADriveLetterLeadNowhere) {
  write_file("paths.lst", "");
  EXPECT_EQ(files_.create_output(FileName("C:PATHS.LST", WorkFile::kNewVersion)).error,
            error::kDeviceUnavailable);
  EXPECT_EQ(files_.lock(FileName("C:\\PATHS.LST")).error, error::kDeviceUnavailable);
  EXPECT_FALSE(files_.same_file(FileName("C:PATHS.LST"), FileName("PATHS.LST")));
  EXPECT_EQ(entries(), std::set<std::string>{"paths.lst"});
}

// The new list's name is the program's own, next to the path list in a folder others may
// write to. Whatever stands there goes by that name before the new list is made, so nothing is
// written through a link, nor to what it leads to; what is no leftover (a folder that holds
// something) is refused and stays.
TEST_F(PosixFileSystemTest, WhatStandsAtTheNewListsNameGoesByItsName) {
  const FileName temporary("PATHS.LST", WorkFile::kNewVersion);
  const std::function<void()> kNothing = [] {};
  const struct {
    const char* what;
    std::function<void()> make;
    ErrorNumber error;
  } kCases[] = {
      {"nothing", kNothing, kNoError},
      {"a symlink to a file", [] { fs::create_symlink("victim", "PATHS.LST+new"); }, kNoError},
      {"a symlink to nowhere", [] { fs::create_symlink("nowhere", "PATHS.LST+new"); }, kNoError},
      {"a symlink to a folder", [] { fs::create_directory_symlink("folder", "PATHS.LST+new"); },
       kNoError},
      {"a hard link", [] { fs::create_hard_link("victim", "PATHS.LST+new"); }, kNoError},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("PATHS.LST+new", 0666), 0); }, kNoError},
      {"an empty folder", [] { fs::create_directory("PATHS.LST+new"); }, kNoError},
      {"a folder that holds a file", [] { write_file("PATHS.LST+new/kept", "kept"); },
       error::kPathFileAccessError},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry);
    write_file("victim", "kept");
    fs::create_directory("folder");
    c.make();
    Outcome<std::unique_ptr<OutputFile>> output = files_.create_output(temporary);
    EXPECT_EQ(output.error, c.error);
    if (output.error == kNoError) {
      ASSERT_EQ(output.value->write("new"), kNoError);
      ASSERT_EQ(output.value->close(), kNoError);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("PATHS.LST+new")));
      EXPECT_EQ(fs::hard_link_count("PATHS.LST+new"), 1u);
      EXPECT_EQ(read_file("PATHS.LST+new"), "new");
    } else {
      EXPECT_EQ(read_file("PATHS.LST+new/kept"), "kept");
    }
    EXPECT_EQ(read_file("victim"), "kept");
    EXPECT_TRUE(fs::is_empty("folder"));
  }
}

// A link where a file is named that leads round in a loop is no file, as a directory there
// is not (75); a loop among the folders is a path that leads nowhere (76).
TEST_F(PosixFileSystemTest, ALinkWhereAFileIsNamedIsRefusedForAccess) {
  fs::create_symlink("loop.lst", "loop.lst");
  fs::create_directory_symlink("round", "round");
  EXPECT_EQ(files_.measure(FileName("LOOP.LST")).error, error::kPathFileAccessError);
  EXPECT_EQ(files_.measure(FileName("ROUND\\X.LST")).error, error::kPathNotFound);
}

// Files that are only read are never opened for writing: a program running from the listing
// (which refuses writers, ETXTBSY) and a read lease another holds (which a writer would break,
// or with O_NONBLOCK be refused by) leave it measured and read.
TEST_F(PosixFileSystemTest, AFileThatRefusesWritersIsMeasuredAndRead) {
  const std::string program = read_file("/bin/sleep");
  if (program.empty()) GTEST_SKIP() << "no /bin/sleep to run";
  write_file("areas.lst", program);
  fs::permissions("areas.lst", fs::perms(0755));
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    ::execl("./areas.lst", "areas.lst", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Running once the process's program is the file.
  for (int wait = 0; wait < 500 && fs::read_symlink("/proc/" + std::to_string(running) + "/exe") !=
                                       fs::absolute("areas.lst");
       ++wait) {
    ::usleep(10'000);
  }
  ASSERT_EQ(::open("areas.lst", O_WRONLY | O_CLOEXEC), -1);
  ASSERT_EQ(errno, ETXTBSY);
  const auto measured_and_read = [&] {
    EXPECT_EQ(files_.measure(FileName("AREAS.LST")).value, program.size());
    Outcome<std::unique_ptr<InputFile>> input = files_.open_input(FileName("AREAS.LST"));
    ASSERT_EQ(input.error, kNoError);
    std::string read(program.size() + 1, '\0');
    std::size_t got = 0;
    for (Outcome<std::size_t> part; (part = input.value->read(std::span(read).subspan(got))).value > 0;) {
      got += part.value;
    }
    EXPECT_EQ(read.substr(0, got), program);
  };
  measured_and_read();
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);

  // A lease breaks for a writer from any other open file, this process's own too.
  const int leased = ::open("areas.lst", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(leased, 0);
  if (::fcntl(leased, F_SETLEASE, F_RDLCK) != 0) {
    ::close(leased);
    GTEST_SKIP() << "no lease on this file system: " << std::strerror(errno);
  }
  // A broken lease would be told by SIGIO, which would end the test.
  const sighandler_t before = ::signal(SIGIO, SIG_IGN);
  measured_and_read();
  EXPECT_EQ(::fcntl(leased, F_GETLEASE), F_RDLCK) << "the lease was broken";
  ::signal(SIGIO, before);
  ::close(leased);
}

}  // namespace
}  // namespace kovre::host
