#include "console/console.h"

#include "console/number_format.h"

namespace kovre::console {

void Console::clear() {
  screen_.clear();
  display_.changed(screen_);
}

void Console::set_colour(Colour colour) { screen_.set_colour(colour); }

void Console::write(std::string_view text) {
  screen_.write(text);
  display_.changed(screen_);
}

void Console::write_line(std::string_view text) {
  screen_.write(text);
  screen_.line_end();
  display_.changed(screen_);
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
