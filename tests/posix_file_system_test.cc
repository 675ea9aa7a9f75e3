#include "host/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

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

struct Operation {
  const char* what;
  std::function<ErrorNumber(PosixFileSystem&, const std::string&)> call;
};

const Operation kOperations[] = {
    {"measure", [](PosixFileSystem& files, const auto& name) { return files.measure(name).error; }},
    {"remove", [](PosixFileSystem& files, const auto& name) { return files.remove(name); }},
    {"rename",
     [](PosixFileSystem& files, const auto& name) { return files.rename(name, "MOVED"); }},
    {"open_input",
     [](PosixFileSystem& files, const auto& name) { return files.open_input(name).error; }},
    {"create_output",
     [](PosixFileSystem& files, const auto& name) { return files.create_output(name).error; }},
};

// A missing file is not found, and nothing is made for it: not the file, nor the target of a
// symlink that points nowhere.
TEST_F(PosixFileSystemTest, MeasureGivesTheLengthAndCreatesNothing) {
  write_file("kovre.cnf", "A,B\r\n");
  write_file("empty.lst", "");
  fs::create_symlink("nowhere.lst", "dangling.lst");
  const std::set<std::string> before = entries();
  EXPECT_EQ(files_.measure("KOVRE.CNF").value, 5u);
  EXPECT_EQ(read_file("kovre.cnf"), "A,B\r\n");
  const Outcome<std::uint64_t> empty = files_.measure("EMPTY.LST");
  EXPECT_EQ(empty.error, kNoError);
  EXPECT_EQ(empty.value, 0u);
  EXPECT_EQ(files_.measure("NEW.LST").error, error::kFileNotFound);
  EXPECT_EQ(files_.measure("DANGLING.LST").error, error::kFileNotFound);
  EXPECT_EQ(entries(), before);
}

TEST_F(PosixFileSystemTest, MeasureFallsBackToTheAccessAllowed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is never refused access by a file's mode";
  write_file("read.only", "12");
  write_file("write.only", "123");
  fs::permissions("read.only", fs::perms::owner_read);
  fs::permissions("write.only", fs::perms::owner_write);
  EXPECT_EQ(files_.measure("READ.ONLY").value, 2u);
  EXPECT_EQ(files_.measure("WRITE.ONLY").value, 3u);
  fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
  // Where nothing can be made, a missing file is still just not found.
  EXPECT_EQ(files_.measure("NEW.LST").error, error::kFileNotFound);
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
    for (const Operation& operation : kOperations) {
      EXPECT_EQ(operation.call(files_, name), error::kPathFileAccessError)
          << operation.what << " " << name;
    }
  }
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status("folder")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("pipe")));
  EXPECT_EQ(fs::read_symlink("device"), "/dev/null");
}

// A file without write permission for its owner is kept, also when root runs the program.
TEST_F(PosixFileSystemTest, ReadOnlyFileIsNeitherDeletedNorOverwritten) {
  write_file("old.bak", "kept");
  fs::permissions("old.bak", fs::perms::owner_read | fs::perms::group_write);
  EXPECT_EQ(files_.remove("OLD.BAK"), error::kPathFileAccessError);
  EXPECT_EQ(files_.create_output("OLD.BAK").error, error::kPathFileAccessError);
  EXPECT_EQ(read_file("old.bak"), "kept");

  write_file("other.bak", "gone");
  EXPECT_EQ(files_.remove("OTHER.BAK"), kNoError);
  EXPECT_FALSE(fs::exists("other.bak"));
}

TEST_F(PosixFileSystemTest, RenameNeverReplacesAFile) {
  write_file("paths.lst", "list");
  write_file("paths.bak", "backup");
  EXPECT_EQ(files_.rename("PATHS.LST", "PATHS.BAK"), error::kFileAlreadyExists);
  EXPECT_EQ(files_.rename("PATHS.LST", "PATHS.LST"), error::kFileAlreadyExists);
  EXPECT_EQ(read_file("paths.lst"), "list");
  EXPECT_EQ(read_file("paths.bak"), "backup");

  EXPECT_EQ(files_.rename("PATHS.LST", "PATHS.OLD"), kNoError);
  EXPECT_EQ(entries(), (std::set<std::string>{"PATHS.OLD", "paths.bak"}));
  EXPECT_EQ(read_file("PATHS.OLD"), "list");
}

// None of these finds what it needs, and none leaves anything behind.
TEST_F(PosixFileSystemTest, ReportsMissingFilesAndDirectories) {
  write_file("file", "");
  const std::string long_component(300, 'A');
  std::string long_path;
  for (int i = 0; i < 2100; ++i) long_path += "A\\";
  long_path += "X";
  struct Case {
    std::function<ErrorNumber()> call;
    ErrorNumber error;
  };
  const Case kCases[] = {
      {[&] { return files_.measure("NODIR\\X").error; }, error::kPathNotFound},
      {[&] { return files_.measure("FILE\\X").error; }, error::kPathNotFound},
      {[&] { return files_.measure(long_component).error; }, error::kBadFileName},
      {[&] { return files_.measure(long_path).error; }, error::kBadFileName},
      {[&] { return files_.open_input("GONE").error; }, error::kFileNotFound},
      {[&] { return files_.open_input("NODIR\\X").error; }, error::kPathNotFound},
      {[&] { return files_.create_output("NODIR\\X").error; }, error::kPathNotFound},
      {[&] { return files_.remove("GONE"); }, error::kFileNotFound},
      {[&] { return files_.remove("NODIR\\X"); }, error::kPathNotFound},
      {[&] { return files_.rename("GONE", "NEW"); }, error::kFileNotFound},
      {[&] { return files_.rename("NODIR\\X", "NEW"); }, error::kPathNotFound},
      {[&] { return files_.rename("FILE", "NODIR\\X"); }, error::kPathNotFound},
  };
  int case_number = 0;
  for (const Case& c : kCases) EXPECT_EQ(c.call(), c.error) << "case " << ++case_number;
  EXPECT_EQ(entries(), std::set<std::string>{"file"});
}

TEST_F(PosixFileSystemTest, InputIsReadAsItIs) {
  write_file("areas.lst", "0123456789");
  Outcome<std::unique_ptr<InputFile>> input = files_.open_input("AREAS.LST");
  ASSERT_EQ(input.error, kNoError);
  char buffer[4];
  std::string read;
  std::vector<std::size_t> counts;
  for (Outcome<std::size_t> got; (got = input.value->read(buffer)).value > 0;) {
    ASSERT_EQ(got.error, kNoError);
    counts.push_back(got.value);
    read.append(buffer, got.value);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{4, 4, 2}));
  EXPECT_EQ(read, "0123456789");
  EXPECT_EQ(read_file("areas.lst"), "0123456789");
}

TEST_F(PosixFileSystemTest, OutputIsBufferedUntilFullOrClosed) {
  write_file("out.txt", "old contents");
  Outcome<std::unique_ptr<OutputFile>> output = files_.create_output("OUT.TXT");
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
  output = files_.create_output("OUT.TXT");
  ASSERT_EQ(output.error, kNoError);
  EXPECT_EQ(output.value->write("tail"), kNoError);
  output.value.reset();
  EXPECT_EQ(read_file("out.txt"), "tail");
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
    Outcome<std::unique_ptr<OutputFile>> output = files.create_output("FULL.TXT");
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

// The path list is moved to its backup, written anew under its temporary name and renamed to
// the name it had.
TEST_F(PosixFileSystemTest, RotationKeepsThePathListsHostName) {
  write_file("paths.lst", "old\r\n");
  EXPECT_EQ(files_.measure("PATHS.LST").value, 5u);
  EXPECT_EQ(files_.measure("PATHS.BAK").error, error::kFileNotFound);
  EXPECT_EQ(files_.rename("PATHS.LST", "PATHS.BAK"), kNoError);
  const std::string temporary = files_.temporary_name("PATHS.LST");
  Outcome<std::unique_ptr<OutputFile>> output = files_.create_output(temporary);
  ASSERT_EQ(output.error, kNoError);
  EXPECT_EQ(output.value->write("new\r\n"), kNoError);
  EXPECT_EQ(output.value->close(), kNoError);
  EXPECT_EQ(entries(), (std::set<std::string>{"PATHS.BAK", "PATHS.LST+new"}));
  EXPECT_EQ(files_.rename(temporary, "PATHS.LST"), kNoError);
  EXPECT_EQ(entries(), (std::set<std::string>{"PATHS.BAK", "paths.lst"}));
  EXPECT_EQ(read_file("PATHS.BAK"), "old\r\n");
  EXPECT_EQ(read_file("paths.lst"), "new\r\n");
}

// In the named file's folder, upper-cased whatever the case it is written in or the file found
// there has, and out of reach of any name: no spelling of it finds the temporary file.
TEST_F(PosixFileSystemTest, TemporaryNameIsTheUpperCasedNameAndPlusNewInItsFolder) {
  fs::create_directory("data");
  write_file("data/paths.lst", "");
  const struct {
    const char* name;
    const char* host_name;
  } kCases[] = {
      {"PATHS.LST", "PATHS.LST+new"},
      {"DATA\\PATHS.LST", "data/PATHS.LST+new"},
      {"data/paths.lst", "data/PATHS.LST+new"},
      {"DATA\\r\x82sum\x82.lst", "data/RÉSUMÉ.LST+new"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string temporary = files_.temporary_name(c.name);
    ASSERT_EQ(files_.create_output(temporary).error, kNoError);
    EXPECT_TRUE(fs::is_regular_file(c.host_name));
    EXPECT_EQ(files_.measure(temporary).value, 0u);
    EXPECT_EQ(files_.remove(temporary), kNoError);
    EXPECT_FALSE(fs::exists(c.host_name));
  }
  // A name the program reads cannot reach it.
  write_file("PATHS.LST+new", "");
  EXPECT_EQ(files_.open_input("PATHS.LST+NEW").error, error::kBadFileName);
  EXPECT_EQ(files_.create_output(files_.temporary_name("C:PATHS.LST")).error,
            error::kDeviceUnavailable);
}

// The temporary name is the program's own, next to the path list in a folder others may write
// to: a symlink put there (to a file, or to nowhere) is refused as a directory would be, so
// nothing is written through it, and neither it nor its target is changed.
TEST_F(PosixFileSystemTest, OutputIsNeverWrittenThroughASymlink) {
  write_file("victim", "kept");
  const std::string temporary = files_.temporary_name("PATHS.LST");
  for (const char* target : {"victim", "nowhere"}) {
    SCOPED_TRACE(target);
    fs::create_symlink(target, "PATHS.LST+new");
    EXPECT_EQ(files_.create_output(temporary).error, error::kPathFileAccessError);
    EXPECT_EQ(fs::read_symlink("PATHS.LST+new"), target);
    fs::remove("PATHS.LST+new");
  }
  EXPECT_EQ(read_file("victim"), "kept");
  EXPECT_EQ(entries(), (std::set<std::string>{"victim"}));
}

// One holder at a time for a path list, however it is written: the lock lives on the
// temporary file, which it makes, and goes with the descriptor, so nothing stale is left.
TEST_F(PosixFileSystemTest, APathListIsLockedByOneHolderAtATime) {
  PosixFileSystem other;
  std::unique_ptr<Lock> held = files_.lock("PATHS.LST");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(entries(), (std::set<std::string>{"PATHS.LST+new"}));
  EXPECT_EQ(other.lock("paths.lst"), nullptr);
  EXPECT_NE(other.lock("OTHER.LST"), nullptr);
  held.reset();
  EXPECT_NE(other.lock("paths.lst"), nullptr);

  // A lock taken on a file that is then renamed into place holds it no longer by that name.
  held = files_.lock("PATHS.LST");
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(files_.rename(files_.temporary_name("PATHS.LST"), "PATHS.LST"), kNoError);
  EXPECT_NE(other.lock("PATHS.LST"), nullptr);
}

// A lock that cannot be had where the path list cannot be written either holds nothing, and
// leaves the calls after it to say why.
TEST_F(PosixFileSystemTest, ALockWhereNoneCanBeHadHoldsNothing) {
  for (const char* name : {"NODIR\\PATHS.LST", "PATHS|.LST", "C:\\PATHS.LST"}) {
    EXPECT_NE(files_.lock(name), nullptr) << name;
  }
  EXPECT_TRUE(entries().empty());
}

TEST_F(PosixFileSystemTest, SameFileMeansOneHostFile) {
  write_file("paths.lst", "");
  write_file("other.lst", "");
  fs::create_hard_link("paths.lst", "alias.lst");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case kCases[] = {
      {"PATHS.LST", "PATHS.LST", true},  {"PATHS.LST", "paths.lst", true},
      {"PATHS.LST", "ALIAS.LST", true},  {"GONE", "GONE", true},
      {"PATHS.LST", "OTHER.LST", false}, {"PATHS.LST", "GONE", false},
      {"GONE", "MISSING", false},        {"C:PATHS.LST", "PATHS.LST", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(files_.same_file(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace kovre::host
