// A fuzz input read front to back as the choices of one run: single bytes, small numbers and
// runs of bytes. Past the end every byte reads as 0, so any input decodes to something, and a
// seed written by hand reads in the order it was written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovre::fuzz {

class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }

  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }

  // Up to count bytes, fewer at the end of the input.
  std::string_view take(std::size_t count) {
    const std::string_view run = rest_.substr(0, std::min(count, rest_.size()));
    rest_.remove_prefix(run.size());
    return run;
  }

 private:
  std::string_view rest_;
};

}  // namespace kovre::fuzz
