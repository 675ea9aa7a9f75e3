// The keyboard behind standard input, as the fatal report needs it: whether someone sits at
// the console, and a wait for one keystroke. The only code that changes the terminal's modes.
// Its calls are virtual so that a test can stand in for the terminal.
#pragma once

#include <chrono>

namespace kovre::host {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Both standard input and standard output are a terminal (neither is redirected).
  virtual bool interactive() const;
  virtual void pause(std::chrono::milliseconds duration);
  // Drops the keystrokes typed but not yet read.
  virtual void discard_pending();
  // Waits for one keystroke, which is not echoed; an interrupt ends the wait by throwing
  // Interrupted (host/interrupt.h).
  virtual void wait_key();
};

}  // namespace kovre::host
