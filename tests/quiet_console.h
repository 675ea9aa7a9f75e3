// A console over an in-memory screen, for tests that look at what the program wrote: its
// display shows nothing but notes each beep and each row that scrolls off the top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "screen_text.h"

namespace kovre::testing {

struct CursorPosition {
  int row;
  int column;
  bool operator==(const CursorPosition&) const = default;
};

class QuietDisplay final : public console::Display {
 public:
  void changed(const console::Screen&) override {}
  void beep(const console::Screen& screen) override {
    beeps.push_back({screen.cursor_row(), screen.cursor_column()});
  }
  void finish(const console::Screen&) override {}
  void write_through(std::string_view) override {}
  void row_scrolled_off(const console::Row& row) override { scrolled_off.push_back(row_text(row)); }

  // Where the cursor stood at each beep.
  std::vector<CursorPosition> beeps;
  std::vector<std::string> scrolled_off;
};

struct QuietConsole {
  explicit QuietConsole(int rows = 25) : screen(rows), console(screen, display) {}

  std::string text(int row) const { return row_text(screen.row(row)); }
  CursorPosition cursor() const { return {screen.cursor_row(), screen.cursor_column()}; }

  console::Screen screen;
  QuietDisplay display;
  console::Console console;
};

}  // namespace kovre::testing
