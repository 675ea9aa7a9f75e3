// Shows the screen on a device that keeps what it was last shown (a terminal, a Windows
// console) through a DrawingSurface: drawing as FramePacing says, and always before a bell and
// at the end, when the device is left showing exactly the model and given back its own
// attributes. Only rows that differ from what the device shows are drawn. Rows that scroll off
// the model's top go up through the device's top at the next drawing, in order, so they reach
// its scrollback; of many, only the last kScrollbackRows. A device shorter than the model
// shows the rows that end at the cursor's (and gets no scroll of rows it never showed); a
// narrower one gets each row cut at its edge.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "console/display.h"
#include "console/drawing_surface.h"
#include "console/frame_pacing.h"

namespace kovre::console {

// Asked before each drawing: the device's size when it must be drawn anew (it was resized,
// or the shell had it while the program was stopped), nullopt while it is as last drawn.
using TerminalCheck = std::function<std::optional<TerminalSize>()>;

class PacedDisplay : public Display {
 public:
  using Clock = FramePacing::Clock;

  // For a screen of `rows` rows, on a device of `size` or, without it, of the screen's rows by
  // 80 columns.
  PacedDisplay(std::unique_ptr<DrawingSurface> surface, int rows,
               Clock clock = std::chrono::steady_clock::now,
               std::optional<TerminalSize> size = std::nullopt, TerminalCheck check = {});

  void row_scrolled_off(const Row& row) override;
  std::uint64_t rows_wanted() const override { return kScrollbackRows; }
  void changed(const Screen& screen) override;
  std::uint64_t writes_unlooked() const override { return pacing_.writes_unlooked(); }
  void changed_by(const Screen& screen, std::uint64_t writes) override;
  void beep(const Screen& screen) override;
  void finish(const Screen& screen) override;
  void write_through(std::string_view text) override { surface_->write_through(text); }

 private:
  void draw(const Screen& screen);
  void resize(TerminalSize size);
  void send_scrolled();

  std::unique_ptr<DrawingSurface> surface_;
  FramePacing pacing_;
  TerminalCheck check_;
  int model_rows_;
  TerminalSize size_;
  // What the device's rows show, from its top; the first of them shows model row
  // first_row_ + 1.
  std::vector<Row> shown_;
  int first_row_ = 0;
  // False until the device is cleared: its content is unknown.
  bool started_ = false;
  // A ring of at most kScrollbackRows rows; once full, `oldest_` is where the next one goes.
  std::vector<Row> scrolled_;
  std::size_t oldest_ = 0;
};

}  // namespace kovre::console
