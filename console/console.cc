/*
 * Each operation changes the screen first and then tells the display, which decides for itself
 * when to draw; setting the colour alone tells it nothing.
 */
#include "console/console.h"

#include <algorithm>

#include "console/number_format.h"

namespace kovre::console {

void Console::clear() {
  screen_.clear();
  display_.cleared(screen_);
}

void Console::set_colour(Colour colour) { screen_.set_colour(colour); }

void Console::write(std::string_view text) {
  screen_.write(text);
  display_.changed(screen_);
}

void Console::write_line(std::string_view text) {
  screen_.write(text);
  screen_.line_end();
  display_.line_ended(screen_);
}

void Console::write_line_of_its_own(std::string_view text) {
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  const Row& cells = screen_.row(row);
  // With the cursor in column 5 the first four cells are tested; in column 1 none are, so the row
  // counts as blank.
  const bool blank_before =
      std::all_of(cells.begin(), cells.begin() + std::min(column - 1, kColumns),
                  [](const Cell& cell) { return cell.byte == ' ' || cell.byte == 0; });
  if (blank_before) {
    screen_.move_to(row, 1);
  } else {
    // The display is not told here: write_line's line_ended comes after both line ends and covers
    // this row too.
    screen_.line_end();
  }
  write_line(text);
}

void Console::write_number(std::uint64_t value) { write(format_number(value)); }

void Console::move_to(int row, int column) {
  screen_.move_to(row, column);
  display_.changed(screen_);
}

void Console::beep() {
  display_.beep(screen_);
}

}  // namespace kovre::console
