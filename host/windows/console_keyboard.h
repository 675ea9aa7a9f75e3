// The keyboard of a Windows console on standard input. The only code that changes the
// console's input mode.
#pragma once

#include <windows.h>

#include <optional>

#include "host/keyboard.h"

namespace kovre::host {

class ConsoleKeyboard final : public Keyboard {
 public:
  // Made before the run starts, as it asks for the console's input at once.
  ConsoleKeyboard();
  bool interactive() const override;
  void take_single_keys() override;
  void give_back_modes() override;
  void pause(std::chrono::milliseconds duration) override;
  void discard_pending() override;
  void wait_key() override;

 private:
  // The console's own input mode while single keys are taken.
  std::optional<DWORD> saved_;
};

}  // namespace kovre::host
