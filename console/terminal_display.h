// Shows the screen on a terminal, drawing at most about 30 times a second so that drawing
// never costs more than the work it shows, and always before a bell and at the end, when the
// terminal is left showing exactly the model in its own colours. The interval runs from the
// end of a drawing's send, so a slow terminal is not handed the next frame at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/display.h"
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
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kFrameInterval{33};
  // The clock is read after this many writes, and after every folded run of them: reading it
  // on every write would cost more than the write.
  static constexpr std::uint64_t kWritesPerLook = 16384;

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
  void look(const Screen& screen);
  void draw(const Screen& screen);
  void check_terminal();
  void send();

  Output& output_;
  TerminalRenderer renderer_;
  Clock clock_;
  TerminalCheck check_;
  // Empty until the first draw, so the first change is drawn at once.
  std::optional<std::chrono::steady_clock::time_point> last_draw_;
  std::uint64_t writes_since_look_ = 0;
  std::string pending_;
};

}  // namespace kovre::console
