#include "host/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

#include "cp850/cp850.h"
#include "host/buffered_output_file.h"
#include "host/dos_name.h"
#include "host/file_lock.h"
#include "host/new_file.h"
#include "host/posix/errno_errors.h"

namespace kovre::host {
namespace {

namespace error = failure::error;
using failure::kNoError;

// Owns an open file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), end_(other.end_) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Closes now, reporting the failure that the destructor would ignore.
  ErrorNumber close() {
    return ::close(std::exchange(fd_, -1)) == 0 ? kNoError : error_for_errno(errno);
  }

  // Waits until the file's data is on the disk (its size included; its times may follow).
  ErrorNumber sync() {
    int result;
    do {
      result = ::fdatasync(fd_);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? kNoError : error_for_errno(errno);
  }

  // Writes all of bytes, going on after partial writes; written counts what reached the file.
  // The disk is set to work on each block as soon as it is written, so that the wait for the
  // whole file at its end (sync()) is short.
  ErrorNumber write_all(std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
      const ssize_t count = ::write(fd_, bytes.data() + written, bytes.size() - written);
      if (count > 0) {
        written += static_cast<std::size_t>(count);
      } else if (count < 0 && errno != EINTR) {
        return error_for_errno(errno);
      } else if (count == 0) {
        // A regular file that takes no bytes without saying why has no room for them.
        return error::kDiskFull;
      }
    }
    start_write_back(written);
    return kNoError;
  }

 private:
  // Starts, without waiting, the write to the disk of the `count` bytes just written. Only a
  // head start: a failure shows at sync(), where it is reported.
  void start_write_back(std::size_t count) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd_, static_cast<off_t>(end_), static_cast<off_t>(count),
                      SYNC_FILE_RANGE_WRITE);
#endif
    end_ += count;
  }

  int fd_;
  // The end of what was written.
  std::uint64_t end_ = 0;
};

ErrorNumber failure_on(const std::string& path, HostCall call = HostCall::kFileAccess) {
  return error_for_path(errno, path, call);
}

bool is_read_only(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

// The status of the regular file behind path, symlinks followed: kPathFileAccessError for
// anything else, and the failure of stat itself (kFileNotFound for a file that is not there).
ErrorNumber stat_regular(const std::string& path, struct stat& info) {
  if (::stat(path.c_str(), &info) != 0) return failure_on(path);
  return S_ISREG(info.st_mode) ? kNoError : error::kPathFileAccessError;
}

// Whether this process may open the file for reading or for writing, as the modes, the ACLs
// and a read-only file system let it; errno says why not, for reading.
bool may_read_or_write(const std::string& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) return true;
  const int read_error = errno;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
  errno = read_error;
  return false;
}

// The entry was checked before, but may have changed since: O_NONBLOCK and O_NOCTTY keep a
// FIFO or a terminal from blocking the open or becoming the controlling terminal, and
// open_regular_for_reading then refuses it. On a regular file O_NONBLOCK changes nothing.
int open_file(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

struct Opened {
  Descriptor file;
  ErrorNumber error;
};

// Opens path for reading and makes sure that what was opened is a regular file.
Opened open_regular_for_reading(const std::string& path) {
  Descriptor file(open_file(path, O_RDONLY));
  if (!file.is_open()) return {Descriptor(-1), failure_on(path)};
  struct stat info;
  if (::fstat(file.get(), &info) != 0) return {Descriptor(-1), error_for_errno(errno)};
  if (!S_ISREG(info.st_mode)) return {Descriptor(-1), error::kPathFileAccessError};
  return {std::move(file), kNoError};
}

std::string folder_of(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? std::string() : host_path.substr(0, slash + 1);
}

// fsync on the folder (a host path, empty for the current one); 0, or -1 with errno set. A
// file system that cannot flush a folder by itself (EINVAL) keeps its entries its own way.
int flush_directory(const std::string& folder) {
  const Descriptor opened(open_file(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY));
  if (!opened.is_open()) return -1;
  int result;
  do {
    result = ::fsync(opened.get());
  } while (result != 0 && errno == EINTR);
  return result != 0 && errno == EINVAL ? 0 : result;
}

// Gives the file at from the name to, failing with EEXIST when to exists.
int rename_without_replacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Anything but a file system or kernel that cannot refuse to replace is the answer.
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A second link is never made over an existing name; then, once the folder holds it on the
  // disk, the first one goes, so that no power cut can keep the unlink without the link.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  if (flush_directory(folder_of(to)) == 0 && ::unlink(from.c_str()) == 0) return 0;
  const int unlink_error = errno;
  ::unlink(to.c_str());
  errno = unlink_error;
  return -1;
}

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(Descriptor file) : file_(std::move(file)) {}

  // One read straight into the caller's buffer: large blocks go to the kernel uncopied.
  Outcome<std::size_t> read(std::span<char> buffer) override {
    ssize_t count;
    do {
      count = ::read(file_.get(), buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return {.error = error_for_errno(errno)};
    return {.value = static_cast<std::size_t>(count)};
  }

 private:
  Descriptor file_;
};

bool same_entry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

PosixFileSystem::PosixFileSystem() { std::signal(SIGXFSZ, SIG_IGN); }

// The folder is opened as a directory, which no step of a run renames or removes, and stays
// open (and locked) until the lock goes.
Outcome<std::unique_ptr<Lock>> PosixFileSystem::lock(const FileName& name) {
  const Outcome<NameResolver::Folder> found = NameResolver::folder_of(name.name());
  if (found.error != kNoError) return {.error = found.error};
  // A name whose work files could not be made is refused here, before anything is touched.
  if (!work_files_fit(found.value.last_part)) return {.error = error::kBadFileName};
  const std::string folder = found.value.path.empty() ? "." : found.value.path;
  Descriptor opened(open_file(folder, O_RDONLY | O_DIRECTORY));
  if (!opened.is_open()) return {.error = failure_on(folder)};
  // Never asked to wait, the lock cannot be interrupted waiting: EINTR is a refusal like any
  // other, and asking again could go on for ever.
  if (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return {.value = nullptr};
    return {.error = error_for_errno(errno)};
  }
  return {.value = std::make_unique<FileLock<Descriptor>>(std::move(opened))};
}

Outcome<std::string> PosixFileSystem::host_path(const FileName& name) {
  if (!name.work_file()) {
    return names_.host_path(name.name(), name.spelt_as_on_disk()
                                             ? NameResolver::Unlisted::kAsGiven
                                             : NameResolver::Unlisted::kRefused);
  }
  // Only the folder is looked up, and each time: the named file may come and go.
  const Outcome<NameResolver::Folder> folder = NameResolver::folder_of(name.name());
  if (folder.error != kNoError) return {.error = folder.error};
  if (!work_files_fit(folder.value.last_part)) return {.error = error::kBadFileName};
  const std::string part = work_file_part(folder.value.last_part, *name.work_file());
  // One left by another case is found, where the folder may be listed.
  if (name.is_set_aside()) {
    return NameResolver::entry_in(folder.value.path, part, NameResolver::Unlisted::kAsGiven);
  }
  return {.value = folder.value.path + cp850::to_utf8(part)};
}

Outcome<std::uint64_t> PosixFileSystem::measure(const FileName& name) {
  const Outcome<std::string> path = host_path(name);
  if (path.error != kNoError) return {.error = path.error};
  struct stat info;
  if (const ErrorNumber found = stat_regular(path.value, info); found != kNoError) {
    return {.error = found};
  }
  // Nothing is opened: a file is usable when this process may read it or write it, which
  // the system answers without breaking another's lease or minding a program running from it.
  if (!may_read_or_write(path.value)) return {.error = failure_on(path.value)};
  return {.value = static_cast<std::uint64_t>(info.st_size)};
}

Outcome<std::string> PosixFileSystem::removable_path(const FileName& name) {
  Outcome<std::string> path = host_path(name);
  if (path.error != kNoError) return path;
  struct stat info;
  if (const ErrorNumber found = stat_regular(path.value, info); found != kNoError) {
    return {.error = found};
  }
  if (is_read_only(info)) return {.error = error::kPathFileAccessError};
  return path;
}

ErrorNumber PosixFileSystem::removal_refusal(const FileName& name) {
  return removable_path(name).error;
}

// The name is looked up once, for the check and the deletion both.
ErrorNumber PosixFileSystem::remove(const FileName& name) {
  const Outcome<std::string> path = removable_path(name);
  if (path.error != kNoError) return path.error;
  if (::unlink(path.value.c_str()) != 0) return failure_on(path.value);
  return kNoError;
}

ErrorNumber PosixFileSystem::rename(const FileName& from, const FileName& to) {
  const Outcome<std::string> from_path = host_path(from);
  if (from_path.error != kNoError) return from_path.error;
  const Outcome<std::string> to_path = host_path(to);
  if (to_path.error != kNoError) return to_path.error;
  struct stat info;
  if (const ErrorNumber found = stat_regular(from_path.value, info); found != kNoError) {
    return found;
  }
  // The source was just found, so a missing entry now is most likely the target's directory.
  if (rename_without_replacing(from_path.value, to_path.value) != 0) {
    return failure_on(to_path.value, HostCall::kRename);
  }
  return kNoError;
}

Outcome<std::unique_ptr<InputFile>> PosixFileSystem::open_input(const FileName& name) {
  const Outcome<std::string> path = host_path(name);
  if (path.error != kNoError) return {.error = path.error};
  struct stat info;
  if (const ErrorNumber found = stat_regular(path.value, info); found != kNoError) {
    return {.error = found};
  }
  Opened opened = open_regular_for_reading(path.value);
  if (opened.error != kNoError) return {.error = opened.error};
  return {.value = std::make_unique<PosixInputFile>(std::move(opened.file))};
}

Outcome<std::unique_ptr<OutputFile>> PosixFileSystem::create_output(const FileName& name) {
  const Outcome<std::string> path = host_path(name);
  if (path.error != kNoError) return {.error = path.error};
  if (name.work_file() == WorkFile::kNewVersion) {
    const ErrorNumber cleared = clear_new_version_name(
        [&]() -> Outcome<Standing> {
          struct stat info;
          if (::lstat(path.value.c_str(), &info) != 0) {
            if (errno == ENOENT) return {.value = Standing::kNothing};
            return {.error = failure_on(path.value)};
          }
          if (S_ISDIR(info.st_mode)) return {.value = Standing::kFolder};
          return {.value = S_ISREG(info.st_mode) && is_read_only(info) ? Standing::kReadOnlyFile
                                                                       : Standing::kOther};
        },
        [&] { return ::rmdir(path.value.c_str()) == 0 ? kNoError : failure_on(path.value); },
        [&] { return ::unlink(path.value.c_str()) == 0 ? kNoError : failure_on(path.value); });
    if (cleared != kNoError) return {.error = cleared};
  }
  // Made here or not at all: whatever has the name now, a link included, makes it fail.
  Descriptor file(open_file(path.value, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW));
  if (!file.is_open()) {
    const int open_error = errno;
    struct stat info;
    // Anything but a file in the way is refused as it is by every call.
    if (open_error == EEXIST && ::stat(path.value.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      return {.error = error::kPathFileAccessError};
    }
    return {.error = error_for_path(open_error, path.value)};
  }
  return {.value = std::make_unique<BufferedOutputFile<Descriptor>>(std::move(file))};
}

// The host path holds the name's parts at the same places, a "/" for each separator: parts
// are matched by an upper-casing that keeps their length.
std::string PosixFileSystem::spelling_of_named(const std::string& dos) {
  const Outcome<std::string> path = names_.host_path(dos);
  if (path.error != kNoError) return dos;
  std::optional<std::string> spelt = cp850::from_utf8(path.value);
  if (!spelt || spelt->size() != dos.size()) return dos;
  for (std::size_t at = 0; at < dos.size(); ++at) {
    if (dos[at] == '\\') (*spelt)[at] = '\\';
  }
  return std::move(*spelt);
}

std::optional<std::string> PosixFileSystem::part_on_disk(const FileName& work_file) {
  const Outcome<std::string> path = host_path(work_file);
  struct stat info;
  if (path.error != kNoError || ::lstat(path.value.c_str(), &info) != 0) return std::nullopt;
  return cp850::from_utf8(path.value.substr(folder_of(path.value).size()));
}

ErrorNumber PosixFileSystem::flush_folder(const FileName& name) {
  const Outcome<NameResolver::Folder> found = NameResolver::folder_of(name.name());
  if (found.error != kNoError) return found.error;
  const std::string& folder = found.value.path;
  int fd = open_file(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  // A folder that may be entered but not read cannot be opened: the named file is flushed
  // instead, which a journalling file system (ext4, XFS) does with the folder's changes.
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    const Outcome<std::string> path = host_path(name);
    if (path.error != kNoError) return path.error;
    fd = open_file(path.value, O_RDONLY);
    if (fd < 0) return failure_on(path.value);
  }
  if (fd < 0) return failure_on(folder);
  const Descriptor opened(fd);
  int result;
  do {
    result = ::fsync(opened.get());
  } while (result != 0 && errno == EINTR);
  // A file system that cannot flush a folder by itself (EINVAL) keeps its entries its own way.
  if (result != 0 && errno != EINVAL) return error_for_errno(errno);
  return kNoError;
}

bool PosixFileSystem::same_file(const FileName& a, const FileName& b) {
  if (a == b) return true;
  const Outcome<std::string> a_path = host_path(a);
  const Outcome<std::string> b_path = host_path(b);
  if (a_path.error != kNoError || b_path.error != kNoError) return false;
  struct stat a_info;
  struct stat b_info;
  return ::stat(a_path.value.c_str(), &a_info) == 0 && ::stat(b_path.value.c_str(), &b_info) == 0 &&
         same_entry(a_info, b_info);
}

}  // namespace kovre::host
