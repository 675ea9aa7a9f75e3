// The keyboard of a POSIX terminal on standard input. The only code that changes the
// terminal's input modes.
#pragma once

#include "host/keyboard.h"

namespace kovre::host {

class TerminalKeyboard final : public Keyboard {
 public:
  bool interactive() const override;
  void pause(std::chrono::milliseconds duration) override;
  void discard_pending() override;
  void wait_key() override;
};

}  // namespace kovre::host
