// The Windows file system on a real disk (under Wine in CI), in what only this host does:
// drive letters, device names, attributes, sharing. Each failure is produced for real and
// checked for the number it is reported as. What every file system promises is checked in
// file_system_contract_test.cc.
#include "host/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "file_operations.h"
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
    for (const testing::FileOperation& operation : testing::kFileOperations) {
      EXPECT_EQ(operation.call(files_, name), expected) << operation.what << " " << name;
    }
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read_file("a.lst"), "kept");
  // Names that only look like devices are files.
  for (const char* name : {"COM10", "LPT", "CONSOLE.LST", "NULL"}) {
    EXPECT_EQ(files_.create_output(FileName(name)).error, kNoError) << name;
  }
}

TEST_F(WindowsFileSystemTest, MissingDrivesAreTheirOwnNumber) {
  // Wine answers a missing drive as a missing folder; the number is still the drive's.
  char missing = 0;
  for (char letter = 'Y'; letter >= 'D' && missing == 0; --letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) missing = letter;
  }
  if (missing == 0) GTEST_SKIP() << "every drive letter from D to Y is in use";
  const std::string on_missing_drive = std::string(1, missing) + ":\\DATA\\PATHS.LST";
  for (const testing::FileOperation& operation : testing::kFileOperations) {
    EXPECT_EQ(operation.call(files_, on_missing_drive), error::kDeviceUnavailable)
        << operation.what;
  }
}

TEST_F(WindowsFileSystemTest, DriveLetterNamesReachTheSameFiles) {
  const std::string folder = dos_folder();
  ASSERT_EQ(folder[1], ':') << folder;
  write_file("paths.lst", "list");
  EXPECT_EQ(files_.measure(FileName(folder + "\\PATHS.LST")).value, 4u);
  EXPECT_EQ(files_.measure(FileName(folder + "/paths.lst")).value, 4u);
  // A drive without a separator stands for that drive's current folder.
  EXPECT_EQ(files_.measure(FileName(folder.substr(0, 2) + "PATHS.LST")).value, 4u);
  EXPECT_TRUE(files_.same_file(FileName("PATHS.LST"), FileName(folder + "\\paths.lst")));
  EXPECT_TRUE(files_.same_file(FileName(".\\PATHS.LST"), FileName("paths.lst")));
  write_file("other.lst", "list");
  EXPECT_FALSE(files_.same_file(FileName("PATHS.LST"), FileName("OTHER.LST")));
  EXPECT_FALSE(files_.same_file(FileName("PATHS.LST"), FileName("GONE.LST")));
}

// A file whose read-only attribute is set is kept, also when the system would let it go.
TEST_F(WindowsFileSystemTest, ReadOnlyFileIsNeitherDeletedNorOverwritten) {
  write_file("old.bak", "kept");
  ASSERT_TRUE(SetFileAttributesW(L"old.bak", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(files_.remove(FileName("OLD.BAK")), error::kPathFileAccessError);
  EXPECT_EQ(files_.create_output(FileName("OLD.BAK")).error, error::kFileAlreadyExists);
  EXPECT_EQ(files_.measure(FileName("OLD.BAK")).value, 4u);
  EXPECT_EQ(read_file("old.bak"), "kept");
  SetFileAttributesW(L"old.bak", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileSystemTest, SpellingFollowsTheDisk) {
  write_file("Data/Paths.Lst", "list");
  write_file("Data/a.lst", "list");
  EXPECT_EQ(files_.spelling(FileName("DATA\\PATHS.LST")), "Data\\Paths.Lst");
  EXPECT_EQ(files_.spelling(FileName("data/NEW.LST")), "Data/NEW.LST");
  EXPECT_EQ(files_.spelling(FileName(".\\DATA\\X\\Y")), ".\\Data\\X\\Y");
  const std::string folder = dos_folder();
  EXPECT_EQ(files_.spelling(FileName(folder + "\\data\\paths.lst")), folder + "\\Data\\Paths.Lst");
  // A wildcard matches no entry of its own, and a name no host takes stays as given.
  EXPECT_EQ(files_.spelling(FileName("DATA\\?.LST")), "Data\\?.LST");
  EXPECT_EQ(files_.spelling(FileName("DATA;1")), "DATA;1");
}

// A name's folder is flushed whatever form the name takes. A file where the folder is named is
// no folder, and is never opened for writing: a reader that shares only reading would refuse
// that.
TEST_F(WindowsFileSystemTest, FlushesTheFolderOfAName) {
  write_file("data/paths.lst", "list");
  write_file("a.lst", "kept");
  const HANDLE held = CreateFileW(L"a.lst", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string folder = dos_folder();
  const struct {
    std::string name;
    ErrorNumber expected;
  } kCases[] = {
      {"PATHS.LST", kNoError},
      {"DATA\\PATHS.LST", kNoError},
      {"data/NEW.LST", kNoError},
      {folder + "\\DATA\\PATHS.LST", kNoError},
      {folder.substr(0, 2) + "PATHS.LST", kNoError},
      {"GONE\\PATHS.LST", error::kPathNotFound},
      {"A.LST\\PATHS.LST", error::kPathNotFound},
  };
  for (const auto& [name, expected] : kCases) {
    EXPECT_EQ(files_.flush_folder(FileName(name)), expected) << name;
  }
  CloseHandle(held);
  EXPECT_EQ(read_file("a.lst"), "kept");
}

// A device name leads to no lock's file: the lock is refused as the name is.
TEST_F(WindowsFileSystemTest, ALockOnADeviceNameIsRefused) {
  EXPECT_EQ(files_.lock(FileName("NUL")).error, error::kPathFileAccessError);
  EXPECT_TRUE(entries().empty());
}

// Another process holds the file open and shares nothing: the open is refused for that.
TEST_F(WindowsFileSystemTest, FileHeldWithoutSharingIsAccessDenied) {
  write_file("paths.lst", "list");
  const HANDLE held = CreateFileW(L"paths.lst", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files_.measure(FileName("PATHS.LST")).error, error::kPermissionDenied);
  EXPECT_EQ(files_.open_input(FileName("PATHS.LST")).error, error::kPermissionDenied);
  CloseHandle(held);
  EXPECT_EQ(files_.measure(FileName("PATHS.LST")).value, 4u);
}

// A file that another program holds open, sharing its deletion, is deleted with its name free
// at once: another file may take the name, and once the holder closes it nothing is left. One
// held without that sharing is kept, and its deletion refused for the holder.
TEST_F(WindowsFileSystemTest, AFileHeldOpenIsDeletedWithItsNameFreeAtOnce) {
  write_file("paths.bak", "older");
  write_file("paths.lst", "old");
  const HANDLE unshared = CreateFileW(L"paths.lst", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(unshared, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files_.remove(FileName("PATHS.LST")), error::kPermissionDenied);
  CloseHandle(unshared);

  const HANDLE held = CreateFileW(L"paths.bak", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files_.remove(FileName("PATHS.BAK")), kNoError);
  EXPECT_EQ(files_.measure(FileName("PATHS.BAK")).error, error::kFileNotFound);
  EXPECT_EQ(files_.rename(FileName("PATHS.LST"), FileName("PATHS.BAK")), kNoError);
  // The holder still reads what it opened.
  char bytes[16];
  DWORD count = 0;
  EXPECT_TRUE(ReadFile(held, bytes, sizeof bytes, &count, nullptr));
  EXPECT_EQ(std::string(bytes, count), "older");
  CloseHandle(held);
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(read_file("paths.bak"), "old");
}

// Where the file system has no POSIX deletion (Wine has none) and the file held cannot take a
// name of its own (here another file has it), its name stays until the holder closes it, and
// the deletion is refused for the holder.
TEST_F(WindowsFileSystemTest, ADeletionWhoseNameStaysIsRefused) {
  write_file("probe", "");
  const HANDLE probe = CreateFileW(L"probe", DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE |
                                 FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  // FileDispositionInfoEx, which the headers name only for builds that require Windows 10.
  const bool posix_deletion = SetFileInformationByHandle(
      probe, static_cast<FILE_INFO_BY_HANDLE_CLASS>(21), &posix, sizeof posix);
  CloseHandle(probe);
  if (posix_deletion) GTEST_SKIP() << "this file system deletes the POSIX way: names go at once";
  fs::remove("probe");
  write_file("paths.bak", "older");
  const HANDLE held = CreateFileW(L"paths.bak", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(held, &info));
  wchar_t taken[64];
  swprintf(taken, 64, L"kovre+deleted-%08lx%08lx", info.nFileIndexHigh, info.nFileIndexLow);
  write_file(taken, "someone's");
  EXPECT_EQ(files_.remove(FileName("PATHS.BAK")), error::kPermissionDenied);
  CloseHandle(held);
  EXPECT_EQ(entries(), (std::set<std::wstring>{taken}));
  EXPECT_EQ(read_file(taken), "someone's");
}

// A reader holds the file open and shares some accesses: the checks, which ask only to read,
// and the reading itself go on where it shares reading, and are refused where it does not.
TEST_F(WindowsFileSystemTest, FileHeldByAReaderIsReadWhereItSharesReading) {
  write_file("areas.lst", "list");
  const struct {
    const char* what;
    DWORD sharing;
    ErrorNumber error;
  } kCases[] = {
      {"reading", FILE_SHARE_READ, kNoError},
      {"reading and deleting", FILE_SHARE_READ | FILE_SHARE_DELETE, kNoError},
      {"writing", FILE_SHARE_WRITE, error::kPermissionDenied},
      {"reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, kNoError},
  };
  for (const auto& [what, sharing, expected] : kCases) {
    SCOPED_TRACE(what);
    const HANDLE held = CreateFileW(L"areas.lst", GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Outcome<std::uint64_t> length = files_.measure(FileName("AREAS.LST"));
    EXPECT_EQ(length.error, expected);
    if (expected == kNoError) {
      EXPECT_EQ(length.value, 4u);
    }
    EXPECT_EQ(files_.open_input(FileName("AREAS.LST")).error, expected);
    CloseHandle(held);
  }
}

// Whatever stands at the new list's name goes by that name before the new list is made there:
// a killed run's leftover, one another program holds open sharing its deletion, a second name
// of another file, an empty folder. A read-only file and a folder that holds a file are kept.
TEST_F(WindowsFileSystemTest, WhatStandsAtTheNewListsNameGoesByItsName) {
  const FileName temporary("PATHS.LST", WorkFile::kNewVersion);
  const struct {
    const char* what;
    void (*make)();
    ErrorNumber error;
  } kCases[] = {
      {"a leftover", [] { write_file("PATHS.LST+new", "half"); }, kNoError},
      {"a second name of another file",
       [] { ASSERT_TRUE(CreateHardLinkW(L"PATHS.LST+new", L"victim", nullptr)); }, kNoError},
      {"an empty folder", [] { fs::create_directory("PATHS.LST+new"); }, kNoError},
      {"a folder that holds a file", [] { write_file("PATHS.LST+new/kept", "kept"); },
       error::kPathFileAccessError},
      {"a read-only file",
       [] {
         write_file("PATHS.LST+new", "kept");
         ASSERT_TRUE(SetFileAttributesW(L"PATHS.LST+new", FILE_ATTRIBUTE_READONLY));
       },
       error::kPathFileAccessError},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    write_file("victim", "kept");
    c.make();
    Outcome<std::unique_ptr<OutputFile>> output = files_.create_output(temporary);
    EXPECT_EQ(output.error, c.error);
    if (output.error == kNoError) {
      ASSERT_EQ(output.value->write("new"), kNoError);
      ASSERT_EQ(output.value->close(), kNoError);
      EXPECT_EQ(read_file("PATHS.LST+new"), "new");
      EXPECT_FALSE(files_.same_file(temporary, FileName("VICTIM")));
    }
    EXPECT_EQ(read_file("victim"), "kept");
    SetFileAttributesW(L"PATHS.LST+new", FILE_ATTRIBUTE_NORMAL);
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry);
  }

  // Held open by another program that shares its deletion, the leftover goes all the same.
  write_file("PATHS.LST+new", "half");
  const HANDLE held = CreateFileW(L"PATHS.LST+new", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Outcome<std::unique_ptr<OutputFile>> output = files_.create_output(temporary);
  ASSERT_EQ(output.error, kNoError);
  ASSERT_EQ(output.value->write("new"), kNoError);
  ASSERT_EQ(output.value->close(), kNoError);
  CloseHandle(held);
  EXPECT_EQ(read_file("PATHS.LST+new"), "new");
}

}  // namespace
}  // namespace kovre::host
