// The errno values no test can provoke on a disk at hand (hardware faults, quotas, a second
// file system), and the rename's own readings.
#include "host/posix/errno_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kovre::host {
namespace {

namespace error = failure::error;

TEST(ErrnoErrors, EachValueReadsAsItsMessage) {
  const struct {
    int errno_value;
    ErrorNumber file_access;
    ErrorNumber rename;
  } kCases[] = {
      {ENOENT, error::kFileNotFound, error::kFileNotFound},
      {ENOTDIR, error::kPathNotFound, error::kPathNotFound},
      {EIO, error::kDeviceIoError, error::kDeviceIoError},
      {ENOSPC, error::kDiskFull, error::kIllegalFunctionCall},
      {EDQUOT, error::kDiskFull, error::kIllegalFunctionCall},
      {EROFS, error::kPermissionDenied, error::kPermissionDenied},
      {ETXTBSY, error::kPermissionDenied, error::kPermissionDenied},
      {EACCES, error::kPathFileAccessError, error::kFileAlreadyExists},
      {ENOTEMPTY, error::kPathFileAccessError, error::kFileAlreadyExists},
      {EEXIST, error::kFileAlreadyExists, error::kFileAlreadyExists},
      {EXDEV, error::kRenameAcrossDisks, error::kRenameAcrossDisks},
      {ENFILE, error::kTooManyFiles, error::kTooManyFiles},
      {ENAMETOOLONG, error::kBadFileName, error::kBadFileName},
      {ENOMEM, error::kOutOfMemory, error::kOutOfMemory},
      // Not in the table: an access error, or for a rename an illegal call.
      {EINVAL, error::kPathFileAccessError, error::kIllegalFunctionCall},
      {0, error::kPathFileAccessError, error::kIllegalFunctionCall},
  };
  for (const auto& [errno_value, file_access, rename] : kCases) {
    EXPECT_EQ(error_for_errno(errno_value), file_access) << errno_value;
    EXPECT_EQ(error_for_errno(errno_value, HostCall::kRename), rename) << errno_value;
  }
}

}  // namespace
}  // namespace kovre::host
