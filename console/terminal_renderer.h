// Turns the screen model into the ECMA-48 bytes that make a terminal show it: only what
// changed since the last drawing is sent. Every row is addressed explicitly and autowrap is
// off, so a terminal wider than 80 columns shows the model as it is, and a row scrolls off
// the terminal's top exactly when it scrolls off the model's (reaching the scrollback).
// A terminal shorter than the model shows the rows that end at the cursor's; a narrower one
// gets each row cut at its edge.
#pragma once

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
  // For a screen of `rows` rows, on a terminal of as many rows and at least 80 columns until
  // resize() says otherwise.
  explicit TerminalRenderer(int rows, Colours colours = Colours::kShown);

  // The terminal now has this size, or its content is unknown (it was given back to the shell
  // for a while): the next draw clears it and draws the whole screen.
  void resize(TerminalSize size);

  // Appends what makes the terminal show the screen, cursor included.
  void draw(std::string& out, const Screen& screen);
  // Appends what scrolls the terminal up by one with `leaving` as the row that goes.
  void scroll_off(std::string& out, const Row& leaving);
  // Appends what gives the terminal back its own attributes and autowrap.
  void restore(std::string& out) const;

 private:
  void draw_row(std::string& out, int number, const Row& row);
  void set_colour(std::string& out, Colour colour);
  void start(std::string& out);

  int model_rows_;
  Colours colours_;
  int columns_ = kColumns;
  // What the terminal's rows show, from its top; the first of them shows model row
  // first_row_ + 1.
  std::vector<Row> drawn_;
  int first_row_ = 0;
  bool started_ = false;
  int colour_ = -1;  // the terminal's colour, -1 when unknown
};

}  // namespace kovre::console
