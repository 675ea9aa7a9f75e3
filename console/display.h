// Shows a Screen somewhere: on a terminal, or as plain lines in a file or pipe. The Console
// tells it of every change; a display decides for itself how often to draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace kovre::console {

// Whether the screen's colours are shown; without them (NO_COLOR) the device keeps its own
// colours throughout.
enum class Colours { kShown, kNone };

// A terminal's or console window's size in character cells.
struct TerminalSize {
  int rows;
  int columns;
};

// Of many rows that scroll off between two drawings, how many of the last ones a device is
// sent for its scrollback: more than most terminals keep (tmux 2000, xterm 1024).
inline constexpr std::size_t kScrollbackRows = 2048;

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
  // The screen changed by a line end after a write: the rows above the cursor's are done
  // with, as the program writes. A log takes them at once.
  virtual void line_ended(const Screen& screen) { changed(screen); }
  // The screen was cleared.
  virtual void cleared(const Screen& screen) { changed(screen); }
  // A beep was asked for: what the screen holds is shown first, then the bell sounds.
  virtual void beep(const Screen& screen) = 0;
  // The run ends: the screen is shown exactly as it is now, and the output flushed.
  virtual void finish(const Screen& screen) = 0;
  // After finish(): text written straight out at the cursor, bypassing the screen (the fatal
  // report). Code page 850 bytes; CR LF and LF both end a line.
  virtual void write_through(std::string_view text) = 0;
};

}  // namespace kovre::console
