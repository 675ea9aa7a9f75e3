// Turns the screen model into the ECMA-48 bytes that make a terminal show it: only what
// changed since the last drawing is sent. Every row is addressed explicitly and autowrap is
// off, so a terminal wider than 80 columns shows the model as it is, and a row scrolls off
// the terminal's top exactly when it scrolls off the model's (reaching the scrollback).
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"

namespace kovre::console {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(int rows);

  // Appends what makes the terminal show the screen, cursor included.
  void draw(std::string& out, const Screen& screen);
  // Appends what scrolls the terminal up by one with `leaving` as the row that goes.
  void scroll_off(std::string& out, const Row& leaving);
  // Appends what gives the terminal back its own attributes and autowrap.
  static void restore(std::string& out);

 private:
  void draw_row(std::string& out, int number, const Row& row);
  void set_colour(std::string& out, Colour colour);
  void start(std::string& out);

  std::vector<Row> drawn_;
  bool started_ = false;
  int colour_ = -1;  // the terminal's colour, -1 when unknown
};

}  // namespace kovre::console
