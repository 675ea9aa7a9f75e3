// The keyboard of a Windows console on standard input. The only code that changes the
// console's input mode.
#pragma once

#include "host/keyboard.h"

namespace kovre::host {

class ConsoleKeyboard final : public Keyboard {
 public:
  bool interactive() const override;
  void pause(std::chrono::milliseconds duration) override;
  void discard_pending() override;
  void wait_key() override;
};

}  // namespace kovre::host
