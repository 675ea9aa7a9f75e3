/*
 * Turns the errno of a failed call into an error number in two stages. Where errno alone is
 * ambiguous, error_for_path looks at the file system again to settle it; everything else goes
 * through one table. The second look comes after the failure, so it sees the path as it is by
 * then, and its own calls may overwrite errno, which is why the value is passed in.
 */
#include "host/posix/errno_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace kovre::host {
namespace {

namespace error = failure::error;

// Each row gives the errno, the error for file access, then the error for a rename: EACCES is
// kPathFileAccessError when opening but kFileAlreadyExists when renaming.
constexpr HostError kErrnoErrors[] = {
    {ENOENT, error::kFileNotFound, error::kFileNotFound},
    {ENOTDIR, error::kPathNotFound, error::kPathNotFound},
    {ELOOP, error::kPathNotFound, error::kPathNotFound},
    {ENOSPC, error::kDiskFull, error::kIllegalFunctionCall},
    {EDQUOT, error::kDiskFull, error::kIllegalFunctionCall},
    {EFBIG, error::kDiskFull, error::kIllegalFunctionCall},
    {EROFS, error::kPermissionDenied, error::kPermissionDenied},
    // Held by another process: busy, running, or under a lease.
    {EBUSY, error::kPermissionDenied, error::kPermissionDenied},
    {ETXTBSY, error::kPermissionDenied, error::kPermissionDenied},
    {EAGAIN, error::kPermissionDenied, error::kPermissionDenied},
    {EMFILE, error::kTooManyFiles, error::kTooManyFiles},
    {ENFILE, error::kTooManyFiles, error::kTooManyFiles},
    {EXDEV, error::kRenameAcrossDisks, error::kRenameAcrossDisks},
    {EACCES, error::kPathFileAccessError, error::kFileAlreadyExists},
    {EPERM, error::kPathFileAccessError, error::kFileAlreadyExists},
    {EISDIR, error::kPathFileAccessError, error::kFileAlreadyExists},
    {EEXIST, error::kFileAlreadyExists, error::kFileAlreadyExists},
    {ENOTEMPTY, error::kPathFileAccessError, error::kFileAlreadyExists},
    {ENAMETOOLONG, error::kBadFileName, error::kBadFileName},
    {EIO, error::kDeviceIoError, error::kDeviceIoError},
    {ENOMEM, error::kOutOfMemory, error::kOutOfMemory},
};

// Works on the text alone: "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string parent_of(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

// Follows links, so a link to a folder counts; a path that cannot be examined does not.
bool is_directory(const std::string& host_path) {
  struct stat info;
  return ::stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Looks at the last entry itself. A loop among the folders before it makes lstat fail, which gives
// false.
bool is_symlink(const std::string& host_path) {
  struct stat info;
  return ::lstat(host_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

ErrorNumber error_for_errno(int errno_value, HostCall call) {
  return error_for_code(kErrnoErrors, static_cast<std::uint32_t>(errno_value), call);
}

ErrorNumber error_for_path(int errno_value, const std::string& host_path, HostCall call) {
  // For "x/y", a missing x gives kPathNotFound; if x is a folder, the table gives kFileNotFound.
  if (errno_value == ENOENT && !is_directory(parent_of(host_path))) return error::kPathNotFound;
  // A link where a file is named, not followed (O_NOFOLLOW) or leading round in a loop, is no
  // file, as a directory there is not; a loop among the folders is a path that leads nowhere.
  if (errno_value == ELOOP && is_symlink(host_path)) return error::kPathFileAccessError;
  return error_for_errno(errno_value, call);
}

}  // namespace kovre::host
