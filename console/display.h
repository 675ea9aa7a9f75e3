// Shows a Screen somewhere: on a terminal, or as plain lines in a file or pipe. The Console
// tells it of every change; a display decides for itself how often to draw.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace kovre::console {

class Display : public ScrollObserver {
 public:
  // The screen changed; drawing may wait.
  virtual void changed(const Screen& screen) = 0;
  // A beep was asked for: what the screen holds is shown first, then the bell sounds.
  virtual void beep(const Screen& screen) = 0;
  // The run ends: the screen is shown exactly as it is now, and the output flushed.
  virtual void finish(const Screen& screen) = 0;
  // After finish(): text written straight out at the cursor, bypassing the screen (the fatal
  // report). Code page 850 bytes; CR LF and LF both end a line.
  virtual void write_through(std::string_view text) = 0;
};

}  // namespace kovre::console
