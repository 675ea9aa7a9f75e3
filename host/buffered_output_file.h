// Sequential output to a host file in large blocks. File is the host's open file: it owns
// its handle and offers
//   ErrorNumber write_all(std::string_view bytes, std::size_t& written)  (written: what
//     reached the file, also when it fails)
//   ErrorNumber sync()  (waits until the bytes written are on the disk),
//   ErrorNumber close()  and  bool is_open() const.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "host/file_system.h"

namespace kovre::host {

// Output goes to the host in blocks of this size, and when the file is closed.
inline constexpr std::size_t kOutputBufferSize = 256 * 1024;

template <typename File>
class BufferedOutputFile final : public OutputFile {
 public:
  explicit BufferedOutputFile(File file) : file_(std::move(file)) {
    buffer_.reserve(kOutputBufferSize);
  }
  // A file not closed is one the run gave up: it is closed without waiting for the disk, and
  // a failure to write it out is dropped, as the run already ends with its own error.
  ~BufferedOutputFile() override {
    if (file_.is_open()) static_cast<void>(flush());
  }

  ErrorNumber write(std::string_view bytes) override {
    if (!file_.is_open()) return failure::error::kPathFileAccessError;
    if (buffer_.size() + bytes.size() > kOutputBufferSize) {
      if (const ErrorNumber flushed = flush(); flushed != failure::kNoError) return flushed;
    }
    if (bytes.size() >= kOutputBufferSize) {
      std::size_t written;
      return file_.write_all(bytes, written);
    }
    buffer_.append(bytes);
    return failure::kNoError;
  }

  ErrorNumber close() override {
    if (!file_.is_open()) return failure::kNoError;
    ErrorNumber result = flush();
    if (result == failure::kNoError) result = file_.sync();
    const ErrorNumber closed = file_.close();
    return result != failure::kNoError ? result : closed;
  }

 private:
  // Keeps what could not be written, so that a later attempt neither loses nor repeats bytes.
  ErrorNumber flush() {
    std::size_t written;
    const ErrorNumber result = file_.write_all(buffer_, written);
    buffer_.erase(0, written);
    return result;
  }

  File file_;
  std::string buffer_;
};

}  // namespace kovre::host
