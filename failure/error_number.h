// The numbered errors that file, string and memory operations raise.
#pragma once

#include <cstdint>

namespace kovre::failure {

// What a call that can fail answers: kNoError, or the number the program raises for the
// failure. A caller looks at it, raises it, or discards it saying why it does not matter.
class [[nodiscard]] ErrorNumber {
 public:
  constexpr ErrorNumber(std::uint8_t number = 0) : number_(number) {}
  constexpr operator std::uint8_t() const { return number_; }

 private:
  std::uint8_t number_;
};

// Zero is never raised: host calls return it for success.
inline constexpr ErrorNumber kNoError = 0;

namespace error {
inline constexpr ErrorNumber kIllegalFunctionCall = 5;
inline constexpr ErrorNumber kOutOfMemory = 7;
inline constexpr ErrorNumber kOutOfStringSpace = 14;
inline constexpr ErrorNumber kDeviceFault = 25;
inline constexpr ErrorNumber kFileNotFound = 53;
inline constexpr ErrorNumber kDeviceIoError = 57;
inline constexpr ErrorNumber kFileAlreadyExists = 58;
inline constexpr ErrorNumber kDiskFull = 61;
inline constexpr ErrorNumber kInputPastEnd = 62;
inline constexpr ErrorNumber kBadFileName = 64;
inline constexpr ErrorNumber kTooManyFiles = 67;
inline constexpr ErrorNumber kDeviceUnavailable = 68;
inline constexpr ErrorNumber kPermissionDenied = 70;
inline constexpr ErrorNumber kDiskNotReady = 71;
inline constexpr ErrorNumber kDiskMediaError = 72;
inline constexpr ErrorNumber kRenameAcrossDisks = 74;
inline constexpr ErrorNumber kPathFileAccessError = 75;
inline constexpr ErrorNumber kPathNotFound = 76;
inline constexpr ErrorNumber kUnprintableError = 255;
}  // namespace error

}  // namespace kovre::failure
