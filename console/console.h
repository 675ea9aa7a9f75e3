// The console operations the program uses: a Screen, and a Display that shows it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/display.h"
#include "console/item_fold.h"
#include "console/screen.h"

namespace kovre::console {

class Console {
 public:
  Console(Screen& screen, Display& display) : screen_(screen), display_(display) {
    screen_.set_scroll_observer(&display_);
  }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() { screen_.set_scroll_observer(nullptr); }

  void clear();
  void set_colour(Colour colour);
  // One item under the fit rule, the cursor left just behind it.
  void write(std::string_view text);
  // One item under the fit rule, then the cursor to column 1 of the next row.
  void write_line(std::string_view text);
  // A line that starts in column 1: of the cursor's row when nothing but blanks stands to the
  // left of the cursor, else of the next row. The cursor is left at column 1 of the row
  // after it.
  void write_line_of_its_own(std::string_view text);
  // A whole number as one item: a blank, its digits, a blank.
  void write_number(std::uint64_t value);
  int cursor_row() const { return screen_.cursor_row(); }
  int cursor_column() const { return screen_.cursor_column(); }
  void move_to(int row, int column);
  // Each item in turn as a move to (row, column) and one write there, with the screen work
  // the display cannot see left out.
  void write_each_at(int row, int column, const RepeatedItems& items) {
    fold_.write(row, column, items);
  }
  void beep();
  // Shows the final screen; nothing is written to the screen after it. Only the first call
  // counts: an interrupted key prompt ends the run after its report was shown.
  void finish() {
    if (finished_) return;
    finished_ = true;
    display_.finish(screen_);
  }
  bool finished() const { return finished_; }
  Display& display() { return display_; }

 private:
  Screen& screen_;
  Display& display_;
  ItemFold fold_{screen_, display_};
  bool finished_ = false;
};

}  // namespace kovre::console
