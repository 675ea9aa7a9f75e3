// Shows the screen on a terminal, drawing at most about 30 times a second so that drawing
// never costs more than the work it shows, and always before a bell and at the end, when the
// terminal is left showing exactly the model in its own colours.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/output.h"
#include "console/terminal_renderer.h"

namespace kovre::console {

class TerminalDisplay : public Display {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kFrameInterval{33};

  TerminalDisplay(Output& output, int rows, Clock clock = std::chrono::steady_clock::now);

  void row_scrolled_off(const Row& row) override;
  void changed(const Screen& screen) override;
  void beep(const Screen& screen) override;
  void finish(const Screen& screen) override;
  void write_through(std::string_view text) override;

 private:
  void draw(const Screen& screen);
  void send();

  Output& output_;
  TerminalRenderer renderer_;
  Clock clock_;
  // Empty until the first draw, so the first change is drawn at once.
  std::optional<std::chrono::steady_clock::time_point> last_draw_;
  unsigned changes_since_clock_ = 0;
  std::string pending_;
};

}  // namespace kovre::console
