#include "host/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "cp850/cp850.h"
#include "host/buffered_output_file.h"
#include "host/file_lock.h"
#include "host/dos_name.h"
#include "host/new_file.h"
#include "host/windows/wide_names.h"
#include "host/windows/win32_errors.h"

namespace kovre::host {
namespace {

namespace error = failure::error;
using failure::kNoError;

// Others may read, write, rename and delete a file while it is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One ReadFile or WriteFile moves at most this much: their counts are 32 bits.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

ErrorNumber last_error(HostCall call = HostCall::kFileAccess) {
  return error_for_win32(GetLastError(), call);
}

// Owns an open file handle.
class WinFile {
 public:
  explicit WinFile(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  WinFile(WinFile&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  WinFile& operator=(WinFile&&) = delete;
  ~WinFile() {
    if (is_open()) CloseHandle(handle_);
  }

  HANDLE get() const { return handle_; }
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now, reporting the failure that the destructor would ignore.
  ErrorNumber close() {
    return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) ? kNoError : last_error();
  }

  // Waits until the file's bytes are on the disk.
  ErrorNumber sync() { return FlushFileBuffers(handle_) ? kNoError : last_error(); }

  // Writes all of bytes, going on after partial writes; written counts what reached the file.
  ErrorNumber write_all(std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
      const auto size = static_cast<DWORD>(std::min(bytes.size() - written, kLargestTransfer));
      DWORD count = 0;
      if (!WriteFile(handle_, bytes.data() + written, size, &count, nullptr)) return last_error();
      // A disk file that takes no bytes without saying why has no room for them.
      if (count == 0) return error::kDiskFull;
      written += count;
    }
    return kNoError;
  }

 private:
  HANDLE handle_;
};

// The attributes of the entry at path: the failure to find one (kFileNotFound, or
// kPathNotFound when its folder is missing), or kPathFileAccessError for a directory.
ErrorNumber disk_file_attributes(const std::wstring& path, DWORD& attributes) {
  attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? error::kPathFileAccessError : kNoError;
}

// The path, when it leads to an existing disk file, with that file's attributes.
Outcome<std::wstring> existing_file(Outcome<std::wstring> path, DWORD& attributes) {
  if (path.error == kNoError) path.error = disk_file_attributes(path.value, attributes);
  return path;
}

bool is_read_only(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_READONLY) != 0; }

struct Opened {
  WinFile file;
  ErrorNumber error;
};

// Opens path, and makes sure that what was opened is a disk file and not a directory, which
// info then describes.
Opened open_disk_file(const std::wstring& path, DWORD access, DWORD disposition,
                      BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {WinFile(), last_error()};
  WinFile file(handle);
  if (GetFileType(handle) != FILE_TYPE_DISK) return {WinFile(), error::kPathFileAccessError};
  if (!GetFileInformationByHandle(handle, &info)) return {WinFile(), last_error()};
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {WinFile(), error::kPathFileAccessError};
  }
  return {std::move(file), kNoError};
}

std::uint64_t size_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
}

class WindowsInputFile final : public InputFile {
 public:
  explicit WindowsInputFile(WinFile file) : file_(std::move(file)) {}

  Outcome<std::size_t> read(std::span<char> buffer) override {
    const auto size = static_cast<DWORD>(std::min(buffer.size(), kLargestTransfer));
    DWORD count = 0;
    if (!ReadFile(file_.get(), buffer.data(), size, &count, nullptr)) {
      if (GetLastError() == ERROR_HANDLE_EOF) return {.value = 0};
      return {.error = last_error()};
    }
    return {.value = count};
  }

 private:
  WinFile file_;
};

// The volume and the file's number on it name one file, whatever name reached it.
struct FileIdentity {
  DWORD volume;
  DWORD index_high;
  DWORD index_low;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileIdentity> identity_of(const std::wstring& path) {
  const WinFile file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.is_open() ? identity_of(file.get()) : std::nullopt;
}

// SetFileInformationByHandle's class for a FILE_DISPOSITION_INFO_EX (Windows 10 1607 and
// later). The system's headers name it only for builds that require that Windows; an older one
// refuses the class, and the deletion then goes the other way.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// Renames the open file within its folder to `part`, never over another file.
bool rename_in_folder(HANDLE file, const std::wstring& part) {
  const std::size_t name_at = offsetof(FILE_RENAME_INFO, FileName);
  std::vector<std::byte> buffer(name_at + (part.size() + 1) * sizeof(wchar_t));
  auto* info = new (buffer.data()) FILE_RENAME_INFO{};
  info->FileNameLength = static_cast<DWORD>(part.size() * sizeof(wchar_t));
  std::memcpy(buffer.data() + name_at, part.c_str(), (part.size() + 1) * sizeof(wchar_t));
  return SetFileInformationByHandle(file, FileRenameInfo, info,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

// The name a file takes while it waits to be deleted, unique on its volume: its file number.
std::wstring deleted_part(const BY_HANDLE_FILE_INFORMATION& info) {
  std::wstring part = L"kovre+deleted-0000000000000000";
  std::uint64_t number = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  for (auto digit = part.rbegin(); number != 0; ++digit, number >>= 4) {
    *digit = L"0123456789abcdef"[number & 0xF];
  }
  return part;
}

bool name_is_free(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD code = GetLastError();
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Deletes the file at path (a link itself, not what it leads to) so that its name is free at
// once. A file that another program holds open, sharing its deletion, is only deleted once that
// program closes it, and until then Windows keeps its name, which would stop the next run's
// rename to it. Where the file system deletes the POSIX way (NTFS, from Windows 10 1607) the
// name goes at once; elsewhere the file first takes a name of its own beside it. Opened to be
// deleted on close, it goes however this process ends.
ErrorNumber delete_now(const std::wstring& path) {
  WinFile file(CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.is_open()) return last_error();
  FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE |
                                 FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  if (SetFileInformationByHandle(file.get(), kFileDispositionInfoEx, &posix, sizeof posix)) {
    return file.close();
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool renamed = GetFileInformationByHandle(file.get(), &info) &&
                       rename_in_folder(file.get(), deleted_part(info));
  if (const ErrorNumber closed = file.close(); closed != kNoError) return closed;
  // Still there under its name: another program holds it open, and it goes when that one
  // closes it.
  return renamed || name_is_free(path) ? kNoError : error::kPermissionDenied;
}

// The folder's lock file: a name no kovre.cnf can give.
constexpr const wchar_t* kLockFileName = L"kovre+lock";
// How often a lock file on its way out (ERROR_ACCESS_DENIED: the run that held it has just
// ended) is waited for, 10 ms each: two seconds in all.
constexpr int kLockAttempts = 200;

}  // namespace

WindowsFileSystem::WindowsFileSystem() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

Outcome<std::wstring> WindowsFileSystem::host_path(const FileName& name) {
  if (!name.work_file()) return names_.path(name.name());
  // Only the folder is looked up, and each time: the named file may come and go. The system
  // finds a file set aside by any case by itself.
  Outcome<WideNames::Folder> folder = WideNames::folder(name.name());
  if (folder.error != kNoError) return {.error = folder.error};
  if (!work_files_fit(folder.value.last_part)) return {.error = error::kBadFileName};
  std::wstring part;
  cp850::append_utf16(part, work_file_part(folder.value.last_part, *name.work_file()));
  return {.value = folder.value.path + part};
}

// The lock is a file of its own in the folder, opened without sharing, so that no other
// process can open, rename or delete it while it is held, and deleted as it is closed, when the
// run ends however it ends. One left by a power cut is opened and goes the same way.
Outcome<std::unique_ptr<Lock>> WindowsFileSystem::lock(const FileName& name) {
  const Outcome<WideNames::Folder> folder = WideNames::folder(name.name());
  if (folder.error != kNoError) return {.error = folder.error};
  // A name whose work files could not be made is refused here, before anything is touched.
  if (!work_files_fit(folder.value.last_part)) return {.error = error::kBadFileName};
  const std::wstring path = folder.value.path + kLockFileName;
  for (int attempt = 0;; ++attempt) {
    WinFile file(CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file.is_open()) return {.value = std::make_unique<FileLock<WinFile>>(std::move(file))};
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION) return {.value = nullptr};
    // The lock file of a run that has just ended may still be on its way out.
    if (code != ERROR_ACCESS_DENIED || attempt == kLockAttempts) return {.error = last_error()};
    Sleep(10);
  }
}

Outcome<std::uint64_t> WindowsFileSystem::measure(const FileName& name) {
  DWORD attributes = 0;
  const Outcome<std::wstring> path = existing_file(host_path(name), attributes);
  if (path.error != kNoError) return {.error = path.error};
  // Opened for reading only: a file another process shares for reading, a read-only one and
  // a running program are measured, and one that shares nothing is refused.
  BY_HANDLE_FILE_INFORMATION info;
  const Opened opened = open_disk_file(path.value, GENERIC_READ, OPEN_EXISTING, info);
  if (opened.error != kNoError) return {.error = opened.error};
  return {.value = size_of(info)};
}

Outcome<std::wstring> WindowsFileSystem::removable_path(const FileName& name) {
  DWORD attributes = 0;
  Outcome<std::wstring> path = existing_file(host_path(name), attributes);
  if (path.error == kNoError && is_read_only(attributes)) {
    path.error = error::kPathFileAccessError;
  }
  return path;
}

ErrorNumber WindowsFileSystem::removal_refusal(const FileName& name) {
  return removable_path(name).error;
}

// The name is looked up once, for the check and the deletion both.
ErrorNumber WindowsFileSystem::remove(const FileName& name) {
  const Outcome<std::wstring> path = removable_path(name);
  if (path.error != kNoError) return path.error;
  return delete_now(path.value);
}

ErrorNumber WindowsFileSystem::rename(const FileName& from, const FileName& to) {
  const Outcome<std::wstring> from_path = host_path(from);
  if (from_path.error != kNoError) return from_path.error;
  const Outcome<std::wstring> to_path = host_path(to);
  if (to_path.error != kNoError) return to_path.error;
  DWORD attributes;
  if (const ErrorNumber found = disk_file_attributes(from_path.value, attributes);
      found != kNoError) {
    return found;
  }
  // A named file that has a twin in another case is never moved: its name could not be taken
  // again while the twin is there (Wine refuses it), so nothing could put it back.
  if (!from.work_file() && WideNames::has_case_twin(from_path.value)) {
    return error::kFileAlreadyExists;
  }
  // The move would give a file a name it already has (in the same case, or another), so that
  // target, which exists, is refused as every existing target is.
  if (const std::optional<FileIdentity> source = identity_of(from_path.value);
      source && source == identity_of(to_path.value)) {
    return error::kFileAlreadyExists;
  }
  // The move neither replaces a file nor copies across volumes; its entries reach the disk
  // with the folder's flush.
  if (!MoveFileExW(from_path.value.c_str(), to_path.value.c_str(), 0)) {
    return last_error(HostCall::kRename);
  }
  return kNoError;
}

Outcome<std::unique_ptr<InputFile>> WindowsFileSystem::open_input(const FileName& name) {
  DWORD attributes = 0;
  const Outcome<std::wstring> path = existing_file(host_path(name), attributes);
  if (path.error != kNoError) return {.error = path.error};
  BY_HANDLE_FILE_INFORMATION info;
  Opened opened = open_disk_file(path.value, GENERIC_READ, OPEN_EXISTING, info);
  if (opened.error != kNoError) return {.error = opened.error};
  return {.value = std::make_unique<WindowsInputFile>(std::move(opened.file))};
}

Outcome<std::unique_ptr<OutputFile>> WindowsFileSystem::create_output(const FileName& name) {
  const Outcome<std::wstring> path = host_path(name);
  if (path.error != kNoError) return {.error = path.error};
  if (name.work_file() == WorkFile::kNewVersion) {
    const ErrorNumber cleared = clear_new_version_name(
        // The attributes of a link (a reparse point) are its own, not its target's.
        [&]() -> Outcome<Standing> {
          const DWORD attributes = GetFileAttributesW(path.value.c_str());
          if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND) return {.value = Standing::kNothing};
            return {.error = last_error()};
          }
          if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {.value = Standing::kFolder};
          return {.value = is_read_only(attributes) ? Standing::kReadOnlyFile : Standing::kOther};
        },
        [&] { return RemoveDirectoryW(path.value.c_str()) ? kNoError : last_error(); },
        [&] { return delete_now(path.value); });
    if (cleared != kNoError) return {.error = cleared};
  }
  // Made here or not at all: whatever has the name now, a link included, makes it fail.
  BY_HANDLE_FILE_INFORMATION info;
  Opened opened = open_disk_file(path.value, GENERIC_WRITE, CREATE_NEW, info);
  if (opened.error == error::kFileAlreadyExists) {
    // Anything but a disk file in the way is refused as it is by every call.
    DWORD attributes;
    if (disk_file_attributes(path.value, attributes) == error::kPathFileAccessError) {
      return {.error = error::kPathFileAccessError};
    }
  }
  if (opened.error != kNoError) return {.error = opened.error};
  return {.value = std::make_unique<BufferedOutputFile<WinFile>>(std::move(opened.file))};
}

// FlushFileBuffers on a handle of the folder itself, which backup semantics open. The flush
// needs a handle that may write: on a folder that is the right to add files, which the renames
// there needed already. A file system that takes no folder's flush (a network share may
// refuse it) keeps its entries its own way, as it does on Linux.
ErrorNumber WindowsFileSystem::flush_folder(const FileName& name) {
  const Outcome<WideNames::Folder> folder = WideNames::folder(name.name());
  if (folder.error != kNoError) return folder.error;
  // "." makes the folder's path one that opens ("" is the current folder, "C:" drive C's). It
  // opens a file of that name as well, so the folder is opened with no access, and again with
  // the right to write only once it is known to be a folder.
  const std::wstring path = folder.value.path + L".";
  const WinFile found(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // The folder itself not found is a folder missing, as with any other call.
  if (!found.is_open()) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? error::kPathNotFound : last_error();
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(found.get(), &info)) return last_error();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return error::kPathNotFound;
  const WinFile opened(
      ReOpenFile(found.get(), FILE_ADD_FILE, kShareAll, FILE_FLAG_BACKUP_SEMANTICS));
  if (!opened.is_open()) return last_error();
  if (FlushFileBuffers(opened.get())) return kNoError;
  const DWORD code = GetLastError();
  if (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED) return kNoError;
  return error_for_win32(code);
}

std::string WindowsFileSystem::spelling_of_named(const std::string& name) {
  return names_.spelling(name);
}

std::optional<std::string> WindowsFileSystem::part_on_disk(const FileName& work_file) {
  const Outcome<std::wstring> path = host_path(work_file);
  return path.error == kNoError ? WideNames::last_part_on_disk(path.value) : std::nullopt;
}

bool WindowsFileSystem::same_file(const FileName& a, const FileName& b) {
  if (a == b) return true;
  const Outcome<std::wstring> a_path = host_path(a);
  const Outcome<std::wstring> b_path = host_path(b);
  if (a_path.error != kNoError || b_path.error != kNoError) return false;
  const std::optional<FileIdentity> a_identity = identity_of(a_path.value);
  return a_identity && a_identity == identity_of(b_path.value);
}

}  // namespace kovre::host
