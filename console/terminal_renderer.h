// Turns the screen model into the ECMA-48 bytes that make a terminal show it: only what
// changed since the last drawing is sent. Every row is addressed explicitly and autowrap is
// off, so a terminal wider than 80 columns shows the model as it is. Rows that scroll off the
// model's top go up through the terminal's own top at the next drawing, in order, so they
// reach its scrollback; of many, only the last kScrollbackRows, which is more than most
// terminals keep (tmux 2000, xterm 1024). A terminal shorter than the model shows the rows
// that end at the cursor's; a narrower one gets each row cut at its edge.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "console/screen.h"

namespace kovre::console {

// Whether the screen's colours are sent; without them (NO_COLOR) no SGR sequence is, and the
// terminal keeps its own colours throughout.
enum class Colours { kShown, kNone };

struct TerminalSize {
  int rows;
  int columns;
};

class TerminalRenderer {
 public:
  static constexpr std::size_t kScrollbackRows = 2048;

  // For a screen of `rows` rows, on a terminal of as many rows and at least 80 columns until
  // resize() says otherwise.
  explicit TerminalRenderer(int rows, Colours colours = Colours::kShown);

  // The terminal now has this size, or its content is unknown (it was given back to the shell
  // for a while): the next draw clears it and draws the whole screen.
  void resize(TerminalSize size);

  // Appends what makes the terminal show the screen, cursor included, after the rows that
  // scrolled off since the last drawing.
  void draw(std::string& out, const Screen& screen);
  // Keeps `leaving`, a row that scrolled off the screen's top, for the next drawing.
  void scroll_off(const Row& leaving);
  // Appends what gives the terminal back its own attributes and autowrap.
  void restore(std::string& out) const;

 private:
  void draw_row(std::string& out, int number, const Row& row);
  void stream_row(std::string& out, const Row& row);
  void send_scrolled(std::string& out);
  void set_colour(std::string& out, Colour colour);
  void start(std::string& out);
  // The rows kept since the last drawing, oldest first.
  std::span<const Row> scrolled_in_order();

  int model_rows_;
  Colours colours_;
  // The terminal's rows: a line feed scrolls it only on the last of them, which on a terminal
  // taller than the screen is below the rows the screen is drawn on.
  int terminal_rows_;
  int columns_ = kColumns;
  // What the terminal's rows show, from its top; the first of them shows model row
  // first_row_ + 1.
  std::vector<Row> drawn_;
  int first_row_ = 0;
  bool started_ = false;
  int colour_ = -1;  // the terminal's colour, -1 when unknown
  // A ring of at most kScrollbackRows rows; once full, `oldest_` is where the next one goes.
  std::vector<Row> scrolled_;
  std::size_t oldest_ = 0;
};

}  // namespace kovre::console
