// The device calls a paced display draws with, and nothing else: escape sequences to an output
// on a terminal, the console's cell calls on Windows. What is drawn when, and which rows
// changed, is the display's business; how a change reaches the device is the surface's. Rows
// and columns count from 1 at the device's top left, and no call addresses a cell outside the
// size clear() was last given.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "console/display.h"
#include "console/screen.h"

namespace kovre::console {

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // The device has this size and unknown content: every cell is blanked in the colours of a
  // blank (Cell{}). Rows past the 80th column are never drawn on.
  virtual void clear(TerminalSize size) = 0;
  // Pushes `rows`, oldest first, up through the device's top row, so that each reaches its
  // scrollback. `shown` is what the device's first rows show, and is left showing what they
  // show after: every row moved up by as many as were pushed, the rows brought in below.
  virtual void scroll_up(std::span<const Row> rows, std::span<Row> shown) = 0;
  // Makes row `number`, which shows `shown`, show `row`; the row is cut at the device's edge.
  virtual void draw_row(int number, const Row& shown, const Row& row) = 0;
  virtual void place_cursor(int row, int column) = 0;
  // What was drawn since the last send goes out to the device.
  virtual void send() = 0;
  // Sounds the bell, at once.
  virtual void bell() = 0;
  // Gives the device back its own attributes and modes, at once.
  virtual void restore() = 0;
  // Writes text at the cursor, bypassing the screen: code page 850 bytes, CR and LF as the
  // device's own line ends. At once.
  virtual void write_through(std::string_view text) = 0;
};

// Moves the rows a device shows up by `count` (all of them, past that many), `brought_in`
// coming in below: what a scroll of the device leaves.
inline void move_shown_up(std::span<Row> shown, std::size_t count, const Row& brought_in) {
  count = std::min(count, shown.size());
  std::rotate(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(count), shown.end());
  std::fill(shown.end() - static_cast<std::ptrdiff_t>(count), shown.end(), brought_in);
}

}  // namespace kovre::console
