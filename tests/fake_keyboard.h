// A keyboard that logs each call, in order with whatever else the test logs, and whose wait
// for a key can be interrupted.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "host/interrupt.h"
#include "host/keyboard.h"

namespace kovre::testing {

using Log = std::vector<std::string>;

class RecordingKeyboard final : public host::Keyboard {
 public:
  RecordingKeyboard(Log& log, bool interactive) : log_(log), interactive_(interactive) {}
  bool interactive() const override { return interactive_; }
  void take_single_keys() override { log_.push_back("single keys"); }
  void give_back_modes() override { log_.push_back("modes back"); }
  void pause(std::chrono::milliseconds duration) override {
    paused_for = duration;
    log_.push_back("pause");
  }
  void discard_pending() override { log_.push_back("discard"); }
  void wait_key() override {
    log_.push_back("wait");
    if (interrupt_with != 0) throw host::Interrupted{interrupt_with};
  }
  std::chrono::milliseconds paused_for{0};
  // The signal that interrupts the wait, or 0.
  int interrupt_with = 0;

 private:
  Log& log_;
  bool interactive_;
};

}  // namespace kovre::testing
