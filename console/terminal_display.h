// Shows the screen on a terminal, drawing as FramePacing says, and always before a bell and at
// the end, when the terminal is left showing exactly the model in its own colours.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/frame_pacing.h"
#include "console/output.h"
#include "console/terminal_renderer.h"

namespace kovre::console {

// Asked before each drawing: the terminal's size when it must be drawn anew (it was resized,
// or the shell had it while the program was stopped), nullopt while it is as last drawn.
using TerminalCheck = std::function<std::optional<TerminalSize>()>;

struct TerminalSetup {
  Colours colours = Colours::kShown;
  // The terminal's size when it is known; without it, the screen's rows by 80 columns.
  std::optional<TerminalSize> size;
  TerminalCheck check;
};

class TerminalDisplay : public Display {
 public:
  using Clock = FramePacing::Clock;
  static constexpr std::chrono::milliseconds kFrameInterval = FramePacing::kFrameInterval;
  static constexpr std::uint64_t kWritesPerLook = FramePacing::kWritesPerLook;

  TerminalDisplay(Output& output, int rows, Clock clock = std::chrono::steady_clock::now,
                  TerminalSetup setup = {});

  void row_scrolled_off(const Row& row) override;
  std::uint64_t rows_wanted() const override { return TerminalRenderer::kScrollbackRows; }
  void changed(const Screen& screen) override;
  std::uint64_t writes_unlooked() const override;
  void changed_by(const Screen& screen, std::uint64_t writes) override;
  void beep(const Screen& screen) override;
  void finish(const Screen& screen) override;
  void write_through(std::string_view text) override;

 private:
  void draw(const Screen& screen);
  void check_terminal();
  void send();

  Output& output_;
  TerminalRenderer renderer_;
  FramePacing pacing_;
  TerminalCheck check_;
  std::string pending_;
};

}  // namespace kovre::console
