// The paced display on a terminal, its bytes collected, on a clock the test moves: a test
// draws a frame when it likes, and reads the bytes or feeds them to a strict terminal.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/frame_pacing.h"
#include "console/paced_display.h"
#include "console/screen.h"
#include "console/terminal_surface.h"
#include "string_output.h"
#include "terminal_interpreter.h"

namespace kovre::testing {

class DrawnTerminal {
 public:
  // For a screen of `rows` rows on a terminal of `size` or, without it, of the screen's rows by
  // 80 columns.
  explicit DrawnTerminal(int rows, std::optional<console::TerminalSize> size = std::nullopt,
                         console::TerminalCheck check = {},
                         console::Colours colours = console::Colours::kShown)
      : display(std::make_unique<console::TerminalSurface>(output, colours), rows,
                [this] { return now; }, size, std::move(check)) {}

  // A frame interval goes by, then a change: the display draws.
  void draw(const console::Screen& screen) {
    now += console::FramePacing::kFrameInterval;
    display.changed_by(screen, 1);
  }
  // Returns the bytes sent since the last call.
  std::string sent() { return std::exchange(output.text, {}); }
  // Feeds the bytes sent since the last call to `terminal`.
  void feed(TerminalInterpreter& terminal) { terminal.feed(sent()); }

  StringOutput output;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};
  console::PacedDisplay display;
};

}  // namespace kovre::testing
