// What every file system promises the run, checked against each: the host's own (POSIX, or
// Windows under Wine) on a scratch folder, and the fake the run sequence's tests use, so that
// a run through the fake meets what a run on a disk meets. A promise is one TYPED_TEST here;
// what only one host does (links, FIFOs, devices, drive letters) is in that host's own tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cp850/cp850.h"
#include "fake_file_system.h"
#include "file_operations.h"
#include "host/buffered_output_file.h"
#include "host/file_system.h"
#include "host/native.h"
#include "scratch_folder.h"

namespace kovre::testing {
namespace {

namespace error = failure::error;
namespace fs = std::filesystem;
using failure::ErrorNumber;
using failure::kNoError;
using failure::Outcome;
using host::FileName;
using host::FileSystem;

// Each implementation comes with a disk of its own for a test to set up and look at. Names
// are code page 850, relative to the folder the test works in, with either separator.
//   files(), other()         the implementation, and a second user of the same files (another
//                            run: for the hosts another instance, for the fake the same one)
//   put(name, bytes)         a file, and the folders on its way
//   link(existing, alias)    a second name for one file
//   bytes(name)              a file's contents, found by the exact name
//   entries(folder)          the names in a folder ("" for the one the test works in)

// The host's file system in a scratch folder that is the current directory.
class HostDisk {
 public:
  FileSystem& files() { return *files_; }
  FileSystem& other() { return *other_; }
  void put(const std::string& name, std::string_view bytes) { write_file(path_of(name), bytes); }
  void link(const std::string& existing, const std::string& alias) {
    fs::create_hard_link(path_of(existing), path_of(alias));
  }
  std::string bytes(const std::string& name) const { return read_file(path_of(name)); }
  std::set<std::string> entries(const std::string& folder) const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_of(folder + "."))) {
      const std::u8string utf8 = entry.path().filename().u8string();
      names.insert(cp850::from_utf8(std::string(utf8.begin(), utf8.end())).value_or("?"));
    }
    return names;
  }

 private:
  static fs::path path_of(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string utf8 = cp850::to_utf8(name);
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
  }

  ScratchFolder scratch_;
  CurrentDirectory here_{scratch_.path()};
  std::unique_ptr<FileSystem> files_ = host::make_file_system();
  std::unique_ptr<FileSystem> other_ = host::make_file_system();
};

class FakeDisk {
 public:
  FileSystem& files() { return fake_; }
  FileSystem& other() { return fake_; }
  void put(const std::string& name, std::string_view bytes) { fake_.files[name] = bytes; }
  void link(const std::string& existing, const std::string& alias) {
    fake_.aliases[alias] = existing;
  }
  std::string bytes(const std::string& name) const {
    const auto found = fake_.files.find(name);
    return found == fake_.files.end() ? "" : found->second;
  }
  std::set<std::string> entries(const std::string& folder) const {
    return fake_.entries(folder.empty() ? "" : folder.substr(0, folder.size() - 1));
  }

 private:
  FakeFileSystem fake_;
};

template <typename Disk>
class FileSystemContract : public ::testing::Test {
 protected:
  FileSystem& files() { return disk_.files(); }
  std::set<std::string> entries(const std::string& folder = "") const {
    return disk_.entries(folder);
  }

  Disk disk_;
};

struct DiskNames {
  template <typename Disk>
  static std::string GetName(int) {
    return std::is_same_v<Disk, HostDisk> ? "Host" : "Fake";
  }
};

using Disks = ::testing::Types<HostDisk, FakeDisk>;
TYPED_TEST_SUITE(FileSystemContract, Disks, DiskNames);

TYPED_TEST(FileSystemContract, MeasureGivesTheLengthAndCreatesNothing) {
  this->disk_.put("kovre.cnf", "A,B\r\n");
  this->disk_.put("empty.lst", "");
  const std::set<std::string> before = this->entries();
  EXPECT_EQ(this->files().measure(FileName("KOVRE.CNF")).value, 5u);
  EXPECT_EQ(this->disk_.bytes("kovre.cnf"), "A,B\r\n");
  const Outcome<std::uint64_t> empty = this->files().measure(FileName("EMPTY.LST"));
  EXPECT_EQ(empty.error, kNoError);
  EXPECT_EQ(empty.value, 0u);
  EXPECT_EQ(this->files().measure(FileName("NEW.LST")).error, error::kFileNotFound);
  EXPECT_EQ(this->files().measure(FileName("CAF\x90.LST")).error, error::kFileNotFound);
  EXPECT_EQ(this->entries(), before);
}

// A name is code page 850, and finds a file whatever the case of its letters, accented ones
// too.
TYPED_TEST(FileSystemContract, NamesAreCodePage850InAnyCase) {
  ASSERT_EQ(this->files().create_output(FileName("CAF\x90.LST")).error, kNoError);
  EXPECT_EQ(this->files().measure(FileName("caf\x82.lst")).value, 0u);
  EXPECT_TRUE(this->entries().contains("CAF\x90.LST"));
}

// A missing file is not found (53), a missing folder, or a file in place of one, is a missing
// path (76), whatever the call; none of them leaves anything behind.
TYPED_TEST(FileSystemContract, ReportsMissingFilesAndFolders) {
  this->disk_.put("file", "");
  for (const char* name : {"NODIR\\X", "NOWHERE\\PATHS.LST", "FILE\\X"}) {
    for (const FileOperation& operation : kFileOperations) {
      EXPECT_EQ(operation.call(this->files(), name), error::kPathNotFound)
          << operation.what << " " << name;
    }
    EXPECT_EQ(this->files().rename(FileName("FILE"), FileName(name)), error::kPathNotFound) << name;
  }
  // The folder a name starts from, and the one above it, are there.
  for (const char* name : {"GONE", "GONE.LST", ".\\GONE", "..\\KOVRE-GONE.LST"}) {
    EXPECT_EQ(this->files().open_input(FileName(name)).error, error::kFileNotFound) << name;
    EXPECT_EQ(this->files().remove(FileName(name)), error::kFileNotFound) << name;
    EXPECT_EQ(this->files().rename(FileName(name), FileName("NEW")), error::kFileNotFound) << name;
  }
  EXPECT_EQ(this->entries(), std::set<std::string>{"file"});
}

TYPED_TEST(FileSystemContract, RenameNeverReplacesAFile) {
  this->disk_.put("paths.lst", "list");
  this->disk_.put("paths.bak", "backup");
  EXPECT_EQ(this->files().rename(FileName("PATHS.LST"), FileName("PATHS.BAK")),
            error::kFileAlreadyExists);
  EXPECT_EQ(this->files().rename(FileName("PATHS.LST"), FileName("PATHS.LST")),
            error::kFileAlreadyExists);
  EXPECT_EQ(this->disk_.bytes("paths.lst"), "list");
  EXPECT_EQ(this->disk_.bytes("paths.bak"), "backup");

  EXPECT_EQ(this->files().rename(FileName("PATHS.LST"), FileName("PATHS.OLD")), kNoError);
  EXPECT_EQ(this->entries(), (std::set<std::string>{"PATHS.OLD", "paths.bak"}));
  EXPECT_EQ(this->disk_.bytes("PATHS.OLD"), "list");
}

// The path list is moved to its backup, written anew under its temporary name and renamed to
// the name it had: a name keeps meaning the file it first found, under that file's spelling.
TYPED_TEST(FileSystemContract, RotationKeepsThePathListsHostName) {
  // The current folder first, while it holds nothing else.
  for (const std::string folder : {"", "data\\"}) {
    SCOPED_TRACE(folder);
    const std::string dos = cp850::upper(folder);
    this->disk_.put(folder + "paths.lst", "old\r\n");
    EXPECT_EQ(this->files().measure(FileName(dos + "PATHS.LST")).value, 5u);
    EXPECT_EQ(this->files().measure(FileName(dos + "PATHS.BAK")).error, error::kFileNotFound);
    EXPECT_EQ(this->files().rename(FileName(dos + "PATHS.LST"), FileName(dos + "PATHS.BAK")),
              kNoError);
    const host::FileName temporary(dos + "PATHS.LST", host::WorkFile::kNewVersion);
    Outcome<std::unique_ptr<host::OutputFile>> output = this->files().create_output(temporary);
    ASSERT_EQ(output.error, kNoError);
    EXPECT_EQ(output.value->write("new\r\n"), kNoError);
    EXPECT_EQ(output.value->close(), kNoError);
    EXPECT_EQ(this->entries(folder), (std::set<std::string>{"PATHS.BAK", "PATHS.LST+new"}));
    EXPECT_EQ(this->files().rename(temporary, FileName(dos + "PATHS.LST")), kNoError);
    EXPECT_EQ(this->entries(folder), (std::set<std::string>{"PATHS.BAK", "paths.lst"}));
    EXPECT_EQ(this->disk_.bytes(folder + "PATHS.BAK"), "old\r\n");
    EXPECT_EQ(this->disk_.bytes(folder + "paths.lst"), "new\r\n");
  }
  // Written straight under its name after the rotation, it keeps that spelling too.
  this->disk_.put("spelt\\paths.lst", "list");
  this->disk_.put("spelt\\other.bak", "backup");
  EXPECT_EQ(this->files().rename(FileName("SPELT\\PATHS.LST"), FileName("SPELT\\OTHER.BAK")),
            error::kFileAlreadyExists);
  EXPECT_EQ(this->disk_.bytes("spelt\\other.bak"), "backup");
  ASSERT_EQ(this->files().rename(FileName("SPELT\\PATHS.LST"), FileName("SPELT\\PATHS.BAK")),
            kNoError);
  Outcome<std::unique_ptr<host::OutputFile>> output =
      this->files().create_output(FileName("SPELT\\PATHS.LST"));
  ASSERT_EQ(output.error, kNoError);
  ASSERT_EQ(output.value->write("new\r\n"), kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  EXPECT_EQ(this->entries("spelt\\"),
            (std::set<std::string>{"PATHS.BAK", "other.bak", "paths.lst"}));
  EXPECT_EQ(this->disk_.bytes("spelt\\paths.lst"), "new\r\n");
  EXPECT_EQ(this->disk_.bytes("spelt\\PATHS.BAK"), "list");
}

// In the named file's folder, upper-cased whatever the case it is written in or the file found
// there has, and out of reach of any name: no spelling of it finds the temporary file.
TYPED_TEST(FileSystemContract, TemporaryNameIsTheUpperCasedNameAndPlusNewInItsFolder) {
  this->disk_.put("data\\paths.lst", "");
  const struct {
    const char* name;
    const char* folder;
    const char* host_name;
  } kCases[] = {
      {"PATHS.LST", "", "PATHS.LST+new"},
      {"DATA\\PATHS.LST", "data\\", "PATHS.LST+new"},
      {"data/paths.lst", "data\\", "PATHS.LST+new"},
      {"DATA\\r\x82sum\x82.lst", "data\\", "R\x90SUM\x90.LST+new"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const host::FileName temporary(c.name, host::WorkFile::kNewVersion);
    ASSERT_EQ(this->files().create_output(temporary).error, kNoError);
    EXPECT_TRUE(this->entries(c.folder).contains(c.host_name));
    EXPECT_EQ(this->files().measure(temporary).value, 0u);
    EXPECT_EQ(this->files().remove(temporary), kNoError);
    EXPECT_FALSE(this->entries(c.folder).contains(c.host_name));
  }
  // A name the program reads cannot reach it.
  this->disk_.put("PATHS.LST+new", "");
  this->disk_.put("data\\PATHS.LST+new", "");
  for (const char* name : {"PATHS.LST+NEW", "DATA\\PATHS.LST+NEW"}) {
    EXPECT_EQ(this->files().open_input(FileName(name)).error, error::kBadFileName) << name;
  }
}

TYPED_TEST(FileSystemContract, SameFileMeansOneFile) {
  this->disk_.put("paths.lst", "");
  this->disk_.put("other.lst", "");
  this->disk_.link("paths.lst", "alias.lst");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case kCases[] = {
      {"PATHS.LST", "PATHS.LST", true},  {"PATHS.LST", "paths.lst", true},
      {"PATHS.LST", "ALIAS.LST", true},  {".\\PATHS.LST", "paths.lst", true},
      {"GONE", "GONE", true},            {"PATHS.LST", "OTHER.LST", false},
      {"PATHS.LST", "GONE", false},      {"GONE", "MISSING", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(this->files().same_file(FileName(c.a), FileName(c.b)), c.same) << c.a << " " << c.b;
  }
}

TYPED_TEST(FileSystemContract, InputIsReadAsItIs) {
  this->disk_.put("areas.lst", "0123456789");
  Outcome<std::unique_ptr<host::InputFile>> input = this->files().open_input(FileName("AREAS.LST"));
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
  EXPECT_EQ(this->disk_.bytes("areas.lst"), "0123456789");
}

// Output always goes to a new file: a name that has one is refused and the file stays as it
// was. What is written is read back whole.
TYPED_TEST(FileSystemContract, OutputIsANewFileAndInputReadsItBack) {
  this->disk_.put("paths.lst", "old");
  EXPECT_EQ(this->files().create_output(FileName("PATHS.LST")).error, error::kFileAlreadyExists);
  EXPECT_EQ(this->disk_.bytes("paths.lst"), "old");
  Outcome<std::unique_ptr<host::OutputFile>> output =
      this->files().create_output(FileName("NEW.LST"));
  ASSERT_EQ(output.error, kNoError);
  const std::string block(host::kOutputBufferSize + 10, 'B');
  ASSERT_EQ(output.value->write("A\r\n"), kNoError);
  ASSERT_EQ(output.value->write(block), kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  Outcome<std::unique_ptr<host::InputFile>> input = this->files().open_input(FileName("NEW.LST"));
  ASSERT_EQ(input.error, kNoError);
  std::string back;
  char buffer[4096];
  for (;;) {
    const Outcome<std::size_t> read = input.value->read(buffer);
    ASSERT_EQ(read.error, kNoError);
    if (read.value == 0) break;
    back.append(buffer, read.value);
  }
  EXPECT_EQ(back, "A\r\n" + block);
}

// The new version is always a new file. What a killed run left at its name goes, and so does
// a second name there of another file (a user's link, or a rename that stopped between its
// link and its unlink): the new version's bytes never reach the listing, the path list or the
// backup.
TYPED_TEST(FileSystemContract, TheNewVersionIsANewFileWhateverHadItsName) {
  const host::FileName temporary("PATHS.LST", host::WorkFile::kNewVersion);
  const struct {
    const char* what;
    const char* linked;
  } kCases[] = {
      {"a killed run's leftover", nullptr},
      {"a second name of the listing", "areas.lst"},
      {"a second name of the path list", "paths.lst"},
      {"a second name of the backup", "paths.bak"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    this->disk_.put("areas.lst", "listing");
    this->disk_.put("paths.lst", "list");
    this->disk_.put("paths.bak", "backup");
    if (c.linked != nullptr) {
      this->disk_.link(c.linked, "PATHS.LST+new");
    } else {
      this->disk_.put("PATHS.LST+new", "half a list");
    }
    Outcome<std::unique_ptr<host::OutputFile>> output = this->files().create_output(temporary);
    ASSERT_EQ(output.error, kNoError);
    EXPECT_EQ(this->files().measure(temporary).value, 0u);
    ASSERT_EQ(output.value->write("new"), kNoError);
    ASSERT_EQ(output.value->close(), kNoError);
    EXPECT_EQ(this->disk_.bytes("areas.lst"), "listing");
    EXPECT_EQ(this->disk_.bytes("paths.lst"), "list");
    EXPECT_EQ(this->disk_.bytes("paths.bak"), "backup");
    EXPECT_EQ(this->disk_.bytes("PATHS.LST+new"), "new");
    EXPECT_FALSE(this->files().same_file(temporary, FileName("AREAS.LST")));
    EXPECT_EQ(this->files().remove(temporary), kNoError);
    EXPECT_EQ(this->entries(), (std::set<std::string>{"areas.lst", "paths.bak", "paths.lst"}));
  }
}

// A second name of another file at the new version's name is removed by that name: the file
// stays under its own.
TYPED_TEST(FileSystemContract, ASecondNameAtTheNewVersionsNameIsRemovedByThatName) {
  this->disk_.put("areas.lst", "listing");
  this->disk_.link("areas.lst", "PATHS.LST+new");
  const host::FileName temporary("PATHS.LST", host::WorkFile::kNewVersion);
  EXPECT_TRUE(this->files().same_file(temporary, FileName("AREAS.LST")));
  EXPECT_EQ(this->files().remove(temporary), kNoError);
  EXPECT_EQ(this->disk_.bytes("areas.lst"), "listing");
  EXPECT_EQ(this->files().measure(temporary).error, error::kFileNotFound);
  EXPECT_EQ(this->entries(), std::set<std::string>{"areas.lst"});
}

// A work file's name is measured as the file system gets it, for every work file of the name
// at once: a name whose new version (upper-cased) or file set aside (as spelt) would not fit
// a folder entry is refused for either.
TYPED_TEST(FileSystemContract, AWorkFilesNameIsMeasuredAsTheFileSystemGetsIt) {
  // 124 x ª and ".lst": 128 characters, 252 bytes in UTF-8, and upper-cased "AAA...A.LST".
  const std::string feminine = std::string(124, '\xA6') + ".lst";
#ifdef _WIN32
  // In UTF-16 units, as Windows counts them, it is as long as it has characters.
  const ErrorNumber feminine_error = kNoError;
#else
  // Its file set aside would be 256 bytes.
  const ErrorNumber feminine_error = error::kBadFileName;
#endif
  const struct {
    std::string name;
    ErrorNumber error;
  } kCases[] = {
      {std::string(247, 'P') + ".LST", kNoError},
      {std::string(248, 'P') + ".LST", error::kBadFileName},
      {std::string(248, 'p') + ".lst", error::kBadFileName},
      {feminine, feminine_error},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const host::FileName set_aside(c.name, host::WorkFile::kOldListSetAside);
    EXPECT_EQ(this->files().measure(set_aside).error,
              c.error == kNoError ? error::kFileNotFound : c.error);
    const host::FileName temporary(c.name, host::WorkFile::kNewVersion);
    EXPECT_EQ(this->files().create_output(temporary).error, c.error);
    if (c.error == kNoError) {
      EXPECT_EQ(this->files().remove(temporary), kNoError);
    }
  }
  EXPECT_TRUE(this->entries().empty());
}

// One holder at a time for a folder, however a name in it is written: the lock is the
// folder's, made of nothing a run renames or removes, so it stays put while the files in the
// folder come and go, and goes with its holder. Another folder has a lock of its own.
TYPED_TEST(FileSystemContract, AFolderIsLockedByOneHolderAtATime) {
  FileSystem& other = this->disk_.other();
  this->disk_.put("data\\x.lst", "x\r\n");
  std::unique_ptr<host::Lock> held = this->files().lock(FileName("PATHS.LST")).value;
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(other.lock(FileName("paths.lst")).value, nullptr);
  EXPECT_EQ(other.lock(FileName("OTHER.LST")).value, nullptr);
  EXPECT_NE(other.lock(FileName("DATA\\PATHS.LST")).value, nullptr);
  // The files in the folder made, renamed and removed under the lock.
  const host::FileName temporary("PATHS.LST", host::WorkFile::kNewVersion);
  Outcome<std::unique_ptr<host::OutputFile>> output = this->files().create_output(temporary);
  ASSERT_EQ(output.error, kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  ASSERT_EQ(this->files().rename(temporary, FileName("PATHS.LST")), kNoError);
  ASSERT_EQ(this->files().remove(FileName("PATHS.LST")), kNoError);
  EXPECT_EQ(other.lock(FileName("paths.lst")).value, nullptr);
  EXPECT_EQ(this->entries("data\\"), (std::set<std::string>{"x.lst"}));
  held.reset();
  EXPECT_NE(other.lock(FileName("paths.lst")).value, nullptr);
}

// A lock that cannot be had is never skipped: the call says why, and nothing is made.
TYPED_TEST(FileSystemContract, ALockThatCannotBeHadIsItsError) {
  const struct {
    std::string name;
    ErrorNumber number;
  } kCases[] = {
      {"NODIR\\PATHS.LST", error::kPathNotFound},
      {"PATHS|.LST", error::kBadFileName},
      // Its work files' names would be 256 bytes, past the longest a folder entry takes.
      {std::string(248, 'A') + ".LST", error::kBadFileName},
  };
  for (const auto& c : kCases) {
    const Outcome<std::unique_ptr<host::Lock>> lock = this->files().lock(FileName(c.name));
    EXPECT_EQ(lock.error, c.number) << c.name;
    EXPECT_EQ(lock.value, nullptr) << c.name;
  }
  EXPECT_TRUE(this->entries().empty());
}

// A file set aside is named after the name as it is given (the run gives it as spelt on
// disk), one name for each role, is found by any case, and gives that spelling back even once
// the named file is gone.
TYPED_TEST(FileSystemContract, AFileSetAsideKeepsTheSpellingOfItsName) {
  const struct {
    host::WorkFile kind;
    const char* name;
  } kRoles[] = {
      {host::WorkFile::kOldListSetAside, "paths.lst+old"},
      {host::WorkFile::kOlderBackupSetAside, "paths.lst+bak"},
  };
  for (const auto& role : kRoles) {
    SCOPED_TRACE(role.name);
    this->disk_.put("paths.lst", "old\r\n");
    ASSERT_EQ(this->files().rename(FileName("paths.lst"), FileName("paths.lst", role.kind)),
              kNoError);
    EXPECT_EQ(this->entries(), (std::set<std::string>{role.name}));
    const host::FileName set_aside("PATHS.LST", role.kind);
    EXPECT_EQ(this->files().measure(set_aside).value, 5u);
    EXPECT_EQ(this->files().spelling(set_aside), "paths.lst");
    EXPECT_EQ(this->files().removal_refusal(set_aside), kNoError);
    ASSERT_EQ(this->files().rename(set_aside, FileName("PATHS.BAK")), kNoError);
    EXPECT_EQ(this->entries(), (std::set<std::string>{"PATHS.BAK"}));
    EXPECT_EQ(this->files().spelling(set_aside), "PATHS.LST");
    EXPECT_EQ(this->files().removal_refusal(set_aside), error::kFileNotFound);
    ASSERT_EQ(this->files().remove(FileName("PATHS.BAK")), kNoError);
  }
}

}  // namespace
}  // namespace kovre::testing
