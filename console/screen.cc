#include "console/screen.h"

#include <algorithm>

namespace kovre::console {

Screen::Screen(int rows) : rows_(static_cast<std::size_t>(std::max(rows, 1))) {}

void Screen::clear() {
  const Cell blank{' ', colour_};
  for (Row& row : rows_) row.fill(blank);
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Screen::write(std::string_view item) {
  const auto room = static_cast<std::size_t>(kColumns + 1 - cursor_column_);
  if (item.size() > room && cursor_column_ > 1) line_end();
  put_run(item);
}

namespace {

// Cells and text are both bytes: restrict tells the compiler they do not overlap, so the
// copy runs in vector registers (it is most of the work of a status item).
void put_cells(Cell* __restrict cells, const char* __restrict text, std::size_t count,
               Colour colour) {
  for (std::size_t i = 0; i < count; ++i) cells[i] = Cell{static_cast<std::uint8_t>(text[i]), colour};
}

}  // namespace

// A byte written in column 80 leaves the cursor just past it; only the next byte written
// moves it on to the next row (scrolling on the last row), so a line end there ends the row
// once and an item of exactly 80 bytes leaves no empty row behind it.
void Screen::put_run(std::string_view bytes) {
  while (!bytes.empty()) {
    if (cursor_column_ > kColumns) line_end();
    const auto room = static_cast<std::size_t>(kColumns + 1 - cursor_column_);
    const std::size_t count = std::min(room, bytes.size());
    put_cells(&rows_[index_of(cursor_row_)][static_cast<std::size_t>(cursor_column_ - 1)],
              bytes.data(), count, colour_);
    bytes.remove_prefix(count);
    cursor_column_ += static_cast<int>(count);
  }
}

void Screen::line_end() {
  cursor_column_ = 1;
  if (cursor_row_ < rows()) {
    ++cursor_row_;
  } else {
    scroll_up();
  }
}

void Screen::scroll_up() {
  if (observer_ != nullptr) observer_->row_scrolled_off(rows_[top_]);
  rows_[top_].fill(Cell{' ', colour_});
  top_ = top_ + 1 < rows_.size() ? top_ + 1 : 0;
  ++scrolls_;
}

void Screen::scroll_unobserved(std::uint64_t count) {
  const auto blanked = static_cast<int>(std::min<std::uint64_t>(count, rows_.size()));
  for (int number = 1; number <= blanked; ++number) rows_[index_of(number)].fill(Cell{' ', colour_});
  top_ = (top_ + static_cast<std::size_t>(count % rows_.size())) % rows_.size();
  scrolls_ += count;
}

void Screen::move_to(int row, int column) {
  cursor_row_ = std::clamp(row, 1, rows());
  cursor_column_ = std::clamp(column, 1, kColumns);
}

}  // namespace kovre::console
