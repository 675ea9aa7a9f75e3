// Shows a Screen somewhere: on a terminal, or as plain lines in a file or pipe. The Console
// tells it of every change; a display decides for itself how often to draw.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace kovre::console {

class Display : public ScrollObserver {
 public:
  // The screen changed; drawing may wait.
  virtual void changed(const Screen& screen) = 0;
  // How many more writes may go by before this display looks at the screen again. Until then
  // the screen need not be up to date, so a caller that writes one item again and again may
  // fold those writes into the last. The default, 0, looks at every write.
  virtual std::uint64_t writes_unlooked() const { return 0; }
  // The screen changed by `writes` writes folded into one, as writes_unlooked() allowed.
  virtual void changed_by(const Screen& screen, std::uint64_t /*writes*/) { changed(screen); }
  // A beep was asked for: what the screen holds is shown first, then the bell sounds.
  virtual void beep(const Screen& screen) = 0;
  // The run ends: the screen is shown exactly as it is now, and the output flushed.
  virtual void finish(const Screen& screen) = 0;
  // After finish(): text written straight out at the cursor, bypassing the screen (the fatal
  // report). Code page 850 bytes; CR LF and LF both end a line.
  virtual void write_through(std::string_view text) = 0;
};

}  // namespace kovre::console
