// The Windows file system on a real disk (under Wine in CI): each failure produced for real
// and the number it is reported as.
#include "host/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "host/buffered_output_file.h"
#include "scratch_folder.h"

namespace kovre::host {
namespace {

namespace error = failure::error;
namespace fs = std::filesystem;
using failure::kNoError;

using testing::read_file;
using testing::write_file;

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  static std::set<std::wstring> entries() {
    std::set<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      names.insert(entry.path().filename().wstring());
    }
    return names;
  }

  // The scratch folder as a DOS name with its drive letter ("C:\users\...\kovre-test-...").
  std::string dos_folder() const { return fs::absolute(scratch_.path()).string(); }

  testing::ScratchFolder scratch_;
  testing::CurrentDirectory here_{scratch_.path()};
  WindowsFileSystem files_;
};

struct Operation {
  const char* what;
  std::function<ErrorNumber(WindowsFileSystem&, const std::string&)> call;
};

const Operation kOperations[] = {
    {"measure",
     [](WindowsFileSystem& files, const auto& name) {
       return files.measure(name).error;
     }},
    {"remove", [](WindowsFileSystem& files, const auto& name) { return files.remove(name); }},
    {"rename",
     [](WindowsFileSystem& files, const auto& name) { return files.rename(name, "MOVED"); }},
    {"open_input",
     [](WindowsFileSystem& files, const auto& name) { return files.open_input(name).error; }},
    {"create_output",
     [](WindowsFileSystem& files, const auto& name) { return files.create_output(name).error; }},
};

// Names refused before anything is opened, whatever the operation.
TEST_F(WindowsFileSystemTest, RefusesNamesBeforeOpeningAnything) {
  write_file("a.lst", "kept");
  fs::create_directory("folder");
  const struct {
    const char* name;
    ErrorNumber error;
  } kCases[] = {
      // The program's own rule comes first, though Windows would take these.
      {"A+B.LST", error::kBadFileName},
      {"A;B.LST", error::kBadFileName},
      {"A[1].LST", error::kBadFileName},
      {"A.LST:STREAM", error::kBadFileName},
      // Windows's own refusal (ERROR_INVALID_NAME).
      {"A*.LST", error::kBadFileName},
      {"WHAT?.LST", error::kBadFileName},
      // Devices, in any case, with any extension, in any folder.
      {"NUL", error::kPathFileAccessError},
      {"con", error::kPathFileAccessError},
      {"AUX.LST", error::kPathFileAccessError},
      {"FOLDER\\COM1.TXT", error::kPathFileAccessError},
      {"LPT9", error::kPathFileAccessError},
      {"PRN .DAT", error::kPathFileAccessError},
      {"FOLDER", error::kPathFileAccessError},
  };
  const std::set<std::wstring> before = entries();
  for (const auto& [name, expected] : kCases) {
    for (const Operation& operation : kOperations) {
      EXPECT_EQ(operation.call(files_, name), expected) << operation.what << " " << name;
    }
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read_file("a.lst"), "kept");
  // Names that only look like devices are files.
  for (const char* name : {"COM10", "LPT", "CONSOLE.LST", "NULL"}) {
    EXPECT_EQ(files_.create_output(name).error, kNoError) << name;
  }
}

TEST_F(WindowsFileSystemTest, MissingFilesFoldersAndDrives) {
  EXPECT_EQ(files_.remove("GONE.LST"), error::kFileNotFound);
  EXPECT_EQ(files_.open_input("GONE.LST").error, error::kFileNotFound);
  EXPECT_EQ(files_.rename("GONE.LST", "NEW.LST"), error::kFileNotFound);
  for (const Operation& operation : kOperations) {
    EXPECT_EQ(operation.call(files_, "NOWHERE\\PATHS.LST"), error::kPathNotFound)
        << operation.what;
  }
  write_file("paths.lst", "list");
  EXPECT_EQ(files_.rename("PATHS.LST", "NOWHERE\\PATHS.BAK"), error::kPathNotFound);

  // Wine answers a missing drive as a missing folder; the number is still the drive's.
  char missing = 0;
  for (char letter = 'Y'; letter >= 'D' && missing == 0; --letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) missing = letter;
  }
  if (missing == 0) GTEST_SKIP() << "every drive letter from D to Y is in use";
  const std::string on_missing_drive = std::string(1, missing) + ":\\DATA\\PATHS.LST";
  for (const Operation& operation : kOperations) {
    EXPECT_EQ(operation.call(files_, on_missing_drive), error::kDeviceUnavailable)
        << operation.what;
  }
}

TEST_F(WindowsFileSystemTest, DriveLetterNamesReachTheSameFiles) {
  const std::string folder = dos_folder();
  ASSERT_EQ(folder[1], ':') << folder;
  write_file("paths.lst", "list");
  EXPECT_EQ(files_.measure(folder + "\\PATHS.LST").value, 4u);
  EXPECT_EQ(files_.measure(folder + "/paths.lst").value, 4u);
  // A drive without a separator stands for that drive's current folder.
  EXPECT_EQ(files_.measure(folder.substr(0, 2) + "PATHS.LST").value, 4u);
  EXPECT_TRUE(files_.same_file("PATHS.LST", folder + "\\paths.lst"));
  EXPECT_TRUE(files_.same_file(".\\PATHS.LST", "paths.lst"));
  write_file("other.lst", "list");
  EXPECT_FALSE(files_.same_file("PATHS.LST", "OTHER.LST"));
  EXPECT_FALSE(files_.same_file("PATHS.LST", "GONE.LST"));
}

TEST_F(WindowsFileSystemTest, MeasureCreatesNothingAndNamesAreCodePage850) {
  write_file("kovre.cnf", "A,B\r\n");
  EXPECT_EQ(files_.measure("KOVRE.CNF").value, 5u);
  EXPECT_EQ(read_file("kovre.cnf"), "A,B\r\n");
  EXPECT_EQ(files_.measure("CAF\x90.LST").error, error::kFileNotFound);
  EXPECT_EQ(entries(), (std::set<std::wstring>{L"kovre.cnf"}));
  ASSERT_EQ(files_.create_output("CAF\x90.LST").error, kNoError);
  EXPECT_EQ(files_.measure("caf\x82.lst").value, 0u);
  EXPECT_TRUE(entries().contains(L"CAF\u00C9.LST"));
}

// A file whose read-only attribute is set is kept, also when the system would let it go.
TEST_F(WindowsFileSystemTest, ReadOnlyFileIsNeitherDeletedNorOverwritten) {
  write_file("old.bak", "kept");
  ASSERT_TRUE(SetFileAttributesW(L"old.bak", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(files_.remove("OLD.BAK"), error::kPathFileAccessError);
  EXPECT_EQ(files_.create_output("OLD.BAK").error, error::kPathFileAccessError);
  EXPECT_EQ(files_.measure("OLD.BAK").value, 4u);
  EXPECT_EQ(read_file("old.bak"), "kept");
  SetFileAttributesW(L"old.bak", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileSystemTest, RenameNeverReplacesAndKeepsTheSpellingOnDisk) {
  write_file("paths.lst", "list");
  write_file("other.bak", "backup");
  EXPECT_EQ(files_.rename("PATHS.LST", "OTHER.BAK"), error::kFileAlreadyExists);
  EXPECT_EQ(read_file("other.bak"), "backup");
  ASSERT_EQ(files_.rename("PATHS.LST", "PATHS.BAK"), kNoError);
  // The path list written after the rotation has the name it had before.
  Outcome<std::unique_ptr<OutputFile>> output = files_.create_output("PATHS.LST");
  ASSERT_EQ(output.error, kNoError);
  ASSERT_EQ(output.value->write("new\r\n"), kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  EXPECT_EQ(entries(), (std::set<std::wstring>{L"PATHS.BAK", L"other.bak", L"paths.lst"}));
  EXPECT_EQ(read_file("paths.lst"), "new\r\n");
  EXPECT_EQ(read_file("PATHS.BAK"), "list");
}

TEST_F(WindowsFileSystemTest, SpellingFollowsTheDisk) {
  write_file("Data/Paths.Lst", "list");
  write_file("Data/a.lst", "list");
  EXPECT_EQ(files_.spelling("DATA\\PATHS.LST"), "Data\\Paths.Lst");
  EXPECT_EQ(files_.spelling("data/NEW.LST"), "Data/NEW.LST");
  EXPECT_EQ(files_.spelling(".\\DATA\\X\\Y"), ".\\Data\\X\\Y");
  const std::string folder = dos_folder();
  EXPECT_EQ(files_.spelling(folder + "\\data\\paths.lst"), folder + "\\Data\\Paths.Lst");
  // A wildcard matches no entry of its own, and a name no host takes stays as given.
  EXPECT_EQ(files_.spelling("DATA\\?.LST"), "Data\\?.LST");
  EXPECT_EQ(files_.spelling("DATA;1"), "DATA;1");
}

TEST_F(WindowsFileSystemTest, OutputReplacesTheContentAndInputReadsItBack) {
  write_file("paths.lst", std::string(1000, 'x'));
  Outcome<std::unique_ptr<OutputFile>> output = files_.create_output("PATHS.LST");
  ASSERT_EQ(output.error, kNoError);
  const std::string block(kOutputBufferSize + 10, 'B');
  ASSERT_EQ(output.value->write("A\r\n"), kNoError);
  ASSERT_EQ(output.value->write(block), kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  Outcome<std::unique_ptr<InputFile>> input = files_.open_input("PATHS.LST");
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

// The path list is written under its temporary name, in its folder, upper-cased and out of
// reach of any name the program reads, and renamed to the name it had.
TEST_F(WindowsFileSystemTest, TemporaryNameIsTheUpperCasedNameAndPlusNewInItsFolder) {
  write_file("data/paths.lst", "old\r\n");
  ASSERT_EQ(files_.rename("DATA\\PATHS.LST", "DATA\\PATHS.BAK"), kNoError);
  const std::string temporary = files_.temporary_name("DATA\\PATHS.LST");
  Outcome<std::unique_ptr<OutputFile>> output = files_.create_output(temporary);
  ASSERT_EQ(output.error, kNoError);
  ASSERT_EQ(output.value->write("new\r\n"), kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  EXPECT_TRUE(fs::is_regular_file(L"data/PATHS.LST+new"));
  EXPECT_EQ(files_.open_input("DATA\\PATHS.LST+NEW").error, error::kBadFileName);
  ASSERT_EQ(files_.rename(temporary, "DATA\\PATHS.LST"), kNoError);
  std::set<std::wstring> names;
  for (const fs::directory_entry& entry : fs::directory_iterator("data")) {
    names.insert(entry.path().filename().wstring());
  }
  EXPECT_EQ(names, (std::set<std::wstring>{L"PATHS.BAK", L"paths.lst"}));
  EXPECT_EQ(read_file("data/paths.lst"), "new\r\n");
}

// One holder at a time for a path list, however it is written; the lock goes with its
// handle, and does not keep the temporary file from being written, renamed or removed.
TEST_F(WindowsFileSystemTest, APathListIsLockedByOneHolderAtATime) {
  WindowsFileSystem other;
  std::unique_ptr<Lock> held = files_.lock("PATHS.LST");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(entries(), (std::set<std::wstring>{L"PATHS.LST+new"}));
  EXPECT_EQ(other.lock("paths.lst"), nullptr);
  EXPECT_NE(other.lock("OTHER.LST"), nullptr);
  Outcome<std::unique_ptr<OutputFile>> output =
      files_.create_output(files_.temporary_name("PATHS.LST"));
  ASSERT_EQ(output.error, kNoError);
  ASSERT_EQ(output.value->write("new\r\n"), kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  ASSERT_EQ(files_.rename(files_.temporary_name("PATHS.LST"), "PATHS.LST"), kNoError);
  EXPECT_EQ(read_file("PATHS.LST"), "new\r\n");
  // Renamed into place, the locked file holds the name no longer.
  EXPECT_NE(other.lock("PATHS.LST"), nullptr);
  held.reset();
  held = files_.lock("DATA.LST");
  EXPECT_EQ(files_.remove(files_.temporary_name("DATA.LST")), kNoError);
  // Where no lock can be had, the lock holds nothing and the calls after it say why.
  for (const char* name : {"NODIR\\PATHS.LST", "PATHS|.LST", "NUL"}) {
    EXPECT_NE(files_.lock(name), nullptr) << name;
  }
}

// Another process holds the file open and shares nothing: the open is refused for that.
TEST_F(WindowsFileSystemTest, FileHeldWithoutSharingIsAccessDenied) {
  write_file("paths.lst", "list");
  const HANDLE held = CreateFileW(L"paths.lst", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files_.measure("PATHS.LST").error, error::kPermissionDenied);
  EXPECT_EQ(files_.open_input("PATHS.LST").error, error::kPermissionDenied);
  EXPECT_EQ(files_.create_output("PATHS.LST").error, error::kPermissionDenied);
  CloseHandle(held);
  EXPECT_EQ(files_.measure("PATHS.LST").value, 4u);
}

}  // namespace
}  // namespace kovre::host
