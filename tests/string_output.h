// A display's output collected in a string.
#pragma once

#include <string>
#include <string_view>

#include "console/output.h"

namespace kovre::testing {

class StringOutput : public console::Output {
 public:
  void write(std::string_view bytes) override { text += bytes; }
  void flush() override {}
  std::string text;
};

}  // namespace kovre::testing
