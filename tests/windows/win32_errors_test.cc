// The codes no test can provoke on a disk at hand (hardware faults, a drive not ready, a
// foreign disk), and the rename's own readings.
#include "host/windows/win32_errors.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace kovre::host {
namespace {

namespace error = failure::error;

// Each row is read twice through error_for_win32, once from the code alone and once as a rename,
// so a change to either reading fails here. ERROR_ACCESS_DENIED, for example, must give
// kPathFileAccessError alone but kFileAlreadyExists for a rename.
TEST(Win32Errors, EachCodeReadsAsItsMessage) {
  const struct {
    DWORD code;
    ErrorNumber file_access;
    // Repeats file_access except where a rename reads the code its own way: the two disk-full
    // codes, ERROR_ACCESS_DENIED and ERROR_INVALID_PARAMETER.
    ErrorNumber rename;
  } kCases[] = {
      {ERROR_WRITE_FAULT, error::kDeviceFault, error::kDeviceFault},
      {ERROR_NOT_READY, error::kDiskNotReady, error::kDiskNotReady},
      {ERROR_NOT_DOS_DISK, error::kDiskMediaError, error::kDiskMediaError},
      {ERROR_UNRECOGNIZED_MEDIA, error::kDiskMediaError, error::kDiskMediaError},
      {ERROR_CRC, error::kDeviceIoError, error::kDeviceIoError},
      {ERROR_GEN_FAILURE, error::kDeviceIoError, error::kDeviceIoError},
      {ERROR_WRITE_PROTECT, error::kPermissionDenied, error::kPermissionDenied},
      {ERROR_LOCK_VIOLATION, error::kPermissionDenied, error::kPermissionDenied},
      {ERROR_DISK_FULL, error::kDiskFull, error::kIllegalFunctionCall},
      {ERROR_HANDLE_DISK_FULL, error::kDiskFull, error::kIllegalFunctionCall},
      {ERROR_ACCESS_DENIED, error::kPathFileAccessError, error::kFileAlreadyExists},
      {ERROR_NOT_SAME_DEVICE, error::kRenameAcrossDisks, error::kRenameAcrossDisks},
      {ERROR_TOO_MANY_OPEN_FILES, error::kTooManyFiles, error::kTooManyFiles},
      {ERROR_OUTOFMEMORY, error::kOutOfMemory, error::kOutOfMemory},
      {ERROR_FILENAME_EXCED_RANGE, error::kBadFileName, error::kBadFileName},
      {ERROR_INVALID_DRIVE, error::kDeviceUnavailable, error::kDeviceUnavailable},
      {ERROR_INVALID_PARAMETER, error::kPathFileAccessError, error::kIllegalFunctionCall},
  };
  // A mismatch does not stop the loop, so one run reports every row that is wrong. The code
  // streamed after each check tells the rows apart, in decimal: ERROR_DISK_FULL shows as 112.
  for (const auto& [code, file_access, rename] : kCases) {
    EXPECT_EQ(error_for_win32(code), file_access) << code;
    EXPECT_EQ(error_for_win32(code, HostCall::kRename), rename) << code;
  }
}

}  // namespace
}  // namespace kovre::host
