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
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // Drops the keystrokes typed but not yet read.
  virtual void discard_pending() = 0;
  // Waits for one keystroke, which is not echoed; an interrupt ends the wait by throwing
  // Interrupted (host/interrupt.h).
  virtual void wait_key() = 0;
};

}  // namespace kovre::host
