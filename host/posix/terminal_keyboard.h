// The keyboard of a POSIX terminal on standard input. The only code that changes the
// terminal's input modes.
#pragma once

#include <termios.h>

#include <optional>

#include "host/keyboard.h"

namespace kovre::host {

class TerminalKeyboard final : public Keyboard {
 public:
  bool interactive() const override;
  void take_single_keys() override;
  void give_back_modes() override;
  void pause(std::chrono::milliseconds duration) override;
  void discard_pending() override;
  void wait_key() override;

 private:
  // The terminal's own modes while single keys are taken.
  std::optional<termios> saved_;
};

}  // namespace kovre::host
