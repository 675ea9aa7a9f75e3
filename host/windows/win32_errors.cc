/*
 * Turns a Win32 error code into the program's own error number by way of one constant table, so
 * that callers need no knowledge of single codes. Each row pairs a code with two numbers, the
 * second of them for a rename, and the kind of call passed in tells which is wanted. The table is
 * fixed at compile time and nothing here keeps state between calls.
 */
#include "host/windows/win32_errors.h"

#include <windows.h>

namespace kovre::host {
namespace {

namespace error = failure::error;

// Each code goes to the message that describes it. A rename that runs out of room has no
// message of its own, nor does one refused for access: those read as an illegal call and as
// "already exists".
constexpr HostError kWin32Errors[] = {
    {ERROR_FILE_NOT_FOUND, error::kFileNotFound, error::kFileNotFound},
    {ERROR_PATH_NOT_FOUND, error::kPathNotFound, error::kPathNotFound},
    {ERROR_DIRECTORY, error::kPathNotFound, error::kPathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, error::kTooManyFiles, error::kTooManyFiles},
    {ERROR_ACCESS_DENIED, error::kPathFileAccessError, error::kFileAlreadyExists},
    {ERROR_NOT_ENOUGH_MEMORY, error::kOutOfMemory, error::kOutOfMemory},
    {ERROR_OUTOFMEMORY, error::kOutOfMemory, error::kOutOfMemory},
    {ERROR_INVALID_DRIVE, error::kDeviceUnavailable, error::kDeviceUnavailable},
    {ERROR_NOT_SAME_DEVICE, error::kRenameAcrossDisks, error::kRenameAcrossDisks},
    {ERROR_WRITE_PROTECT, error::kPermissionDenied, error::kPermissionDenied},
    {ERROR_SHARING_VIOLATION, error::kPermissionDenied, error::kPermissionDenied},
    {ERROR_LOCK_VIOLATION, error::kPermissionDenied, error::kPermissionDenied},
    {ERROR_NOT_READY, error::kDiskNotReady, error::kDiskNotReady},
    {ERROR_NOT_DOS_DISK, error::kDiskMediaError, error::kDiskMediaError},
    {ERROR_UNRECOGNIZED_MEDIA, error::kDiskMediaError, error::kDiskMediaError},
    {ERROR_WRITE_FAULT, error::kDeviceFault, error::kDeviceFault},
    {ERROR_CRC, error::kDeviceIoError, error::kDeviceIoError},
    {ERROR_SEEK, error::kDeviceIoError, error::kDeviceIoError},
    {ERROR_SECTOR_NOT_FOUND, error::kDeviceIoError, error::kDeviceIoError},
    {ERROR_READ_FAULT, error::kDeviceIoError, error::kDeviceIoError},
    {ERROR_GEN_FAILURE, error::kDeviceIoError, error::kDeviceIoError},
    {ERROR_HANDLE_DISK_FULL, error::kDiskFull, error::kIllegalFunctionCall},
    {ERROR_DISK_FULL, error::kDiskFull, error::kIllegalFunctionCall},
    {ERROR_FILE_TOO_LARGE, error::kDiskFull, error::kIllegalFunctionCall},
    {ERROR_FILE_EXISTS, error::kFileAlreadyExists, error::kFileAlreadyExists},
    {ERROR_ALREADY_EXISTS, error::kFileAlreadyExists, error::kFileAlreadyExists},
    {ERROR_INVALID_NAME, error::kBadFileName, error::kBadFileName},
    {ERROR_BAD_PATHNAME, error::kBadFileName, error::kBadFileName},
    {ERROR_FILENAME_EXCED_RANGE, error::kBadFileName, error::kBadFileName},
};

}  // namespace

// The code comes from the caller, as GetLastError is not read here: it must be fetched straight
// after the call that failed, before another system call can overwrite it. ERROR_DISK_FULL, for
// example, stands for kDiskFull, but for kIllegalFunctionCall when a rename met it.
ErrorNumber error_for_win32(std::uint32_t code, HostCall call) {
  // No code has two rows, so their order does not affect the result; a new row must keep to that.
  // The table has no catch-all row either, which leaves a code it does not list to error_for_code.
  return error_for_code(kWin32Errors, code, call);
}

}  // namespace kovre::host
