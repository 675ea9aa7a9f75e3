// Where a display's bytes go. The host gives the real one (standard output); tests collect.
#pragma once

#include <string_view>

namespace kovre::console {

class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view bytes) = 0;
  // Sends what is buffered on to the device.
  virtual void flush() = 0;
};

}  // namespace kovre::console
