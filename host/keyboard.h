// The keyboard behind standard input, as the fatal report needs it: whether someone sits at
// the console, and a wait for one keystroke. The host gives the real one; tests stand in.
#pragma once

#include <chrono>

namespace kovre::host {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Returns whether both standard input and standard output are a terminal (neither is
  // redirected).
  virtual bool interactive() const = 0;
  // From now on, until give_back_modes(), keys are read one at a time and not echoed, and
  // the interrupt key is read as a key.
  virtual void take_single_keys() = 0;
  virtual void give_back_modes() = 0;
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // Drops the keystrokes typed but not yet read.
  virtual void discard_pending() = 0;
  // Waits for one keystroke; an interrupt ends the wait by throwing Interrupted
  // (host/interrupt.h).
  virtual void wait_key() = 0;
};

// Single keys while it lives; the modes come back however its scope ends.
class SingleKeys {
 public:
  explicit SingleKeys(Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.take_single_keys(); }
  SingleKeys(const SingleKeys&) = delete;
  SingleKeys& operator=(const SingleKeys&) = delete;
  ~SingleKeys() { keyboard_.give_back_modes(); }

 private:
  Keyboard& keyboard_;
};

}  // namespace kovre::host
