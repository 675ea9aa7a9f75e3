// Draws on a terminal with the ECMA-48 bytes that make it show the screen, sent to an Output.
// Every row is addressed explicitly and autowrap is off, so a terminal wider than 80 columns
// shows the model as it is.
#pragma once

#include <span>
#include <string>

#include "console/display.h"
#include "console/drawing_surface.h"
#include "console/output.h"

namespace kovre::console {

class TerminalSurface final : public DrawingSurface {
 public:
  // Without colours (Colours::kNone) no SGR sequence is sent.
  explicit TerminalSurface(Output& output, Colours colours = Colours::kShown)
      : output_(output), colours_(colours) {}

  // What gives the terminal back its own attributes and autowrap.
  static std::string restoring(Colours colours);

  void clear(TerminalSize size) override;
  void scroll_up(std::span<const Row> rows, std::span<Row> shown) override;
  void draw_row(int number, const Row& shown, const Row& row) override;
  void place_cursor(int row, int column) override;
  void send() override;
  void bell() override;
  void restore() override;
  void write_through(std::string_view text) override;

 private:
  void stream_row(const Row& row);
  void set_colour(Colour colour);

  Output& output_;
  Colours colours_;
  std::string pending_;
  // The terminal's rows: a line feed scrolls it only on the last of them, which on a terminal
  // taller than the screen is below the rows the screen is drawn on.
  int rows_ = 1;
  int columns_ = kColumns;
  int colour_ = -1;  // the terminal's colour, -1 when unknown
};

}  // namespace kovre::console
