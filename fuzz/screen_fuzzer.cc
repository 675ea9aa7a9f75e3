// Drives the screen model with arbitrary scripts of console operations and checks it after
// every step: the cursor on the screen, every colour one of the 16, one row told to the
// observer per scroll, and the whole screen equal to a plain model of the same rules (a grid
// without the ring, where a scroll moves every row and every byte is placed one at a time).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console_script.h"
#include "expect.h"
#include "fuzz_bytes.h"

namespace kovre::fuzz {
namespace {

using console::Cell;
using console::Colour;
using console::kColumns;
using console::Row;

class PlainScreen {
 public:
  // A screen has one row at least.
  explicit PlainScreen(int rows) : rows_(static_cast<std::size_t>(std::max(rows, 1))) {}

  int rows() const { return static_cast<int>(rows_.size()); }
  const Row& row(int number) const { return rows_[static_cast<std::size_t>(number - 1)]; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  Colour colour() const { return colour_; }
  std::vector<Row>& scrolled_off() { return scrolled_off_; }

  void apply(const Step& step) {
    switch (step.kind) {
      case Step::Kind::kClear:
        for (Row& row : rows_) row.fill(Cell{' ', colour_});
        row_ = 1;
        column_ = 1;
        break;
      case Step::Kind::kSetColour: colour_ = step.colour % 16; break;
      case Step::Kind::kWrite: write(step.text); break;
      case Step::Kind::kLineEnd: line_end(); break;
      case Step::Kind::kMoveTo:
        row_ = std::clamp(step.row, 1, rows());
        column_ = std::clamp(step.column, 1, kColumns);
        break;
      case Step::Kind::kBeep:
      case Step::Kind::kPause:
      case Step::Kind::kCount: break;
    }
  }

 private:
  // An item that does not fit in the rest of the row starts on the next, unless the cursor
  // is at column 1 already; then byte after byte. A byte in column 80 leaves the cursor just
  // past it, at 81; the next byte, not the one in column 80, moves it to the next row.
  void write(std::string_view item) {
    const int room = kColumns + 1 - column_;
    if (static_cast<int>(item.size()) > room && column_ > 1) line_end();
    for (const char byte : item) {
      if (column_ > kColumns) line_end();
      rows_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
          Cell{static_cast<std::uint8_t>(byte), colour_};
      ++column_;
    }
  }

  void line_end() {
    column_ = 1;
    if (row_ < rows()) {
      ++row_;
      return;
    }
    scrolled_off_.push_back(rows_.front());
    rows_.erase(rows_.begin());
    Row blank;
    blank.fill(Cell{' ', colour_});
    rows_.push_back(blank);
  }

  std::vector<Row> rows_;
  int row_ = 1;
  int column_ = 1;
  Colour colour_ = console::kLightGrey;
  std::vector<Row> scrolled_off_;
};

class RowsTold final : public console::ScrollObserver {
 public:
  void row_scrolled_off(const Row& row) override { rows.push_back(row); }
  std::vector<Row> rows;
};

void expect_same(const console::Screen& screen, PlainScreen& plain, RowsTold& told) {
  expect(screen.cursor_row() >= 1 && screen.cursor_row() <= screen.rows(), "cursor row on screen");
  expect(screen.cursor_column() >= 1 && screen.cursor_column() <= kColumns + 1,
         "cursor column on screen or just past its last column");
  expect(
      screen.cursor_row() == plain.cursor_row() && screen.cursor_column() == plain.cursor_column(),
      "cursor where the plain model has it");
  expect(screen.colour() < 16 && screen.colour() == plain.colour(), "colour in force");
  expect(told.rows == plain.scrolled_off(), "the rows told are the rows scrolled off");
  told.rows.clear();
  plain.scrolled_off().clear();
  for (int number = 1; number <= screen.rows(); ++number) {
    const Row& row = screen.row(number);
    for (const Cell& cell : row) expect(cell.colour < 16, "every cell in one of 16 colours");
    expect(row == plain.row(number), "every row as the plain model has it");
  }
}

}  // namespace
}  // namespace kovre::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovre::fuzz;
  FuzzBytes bytes(data, size);
  // Up to 40 rows, and none or fewer than none, which make a screen of one row.
  constexpr int kMostRows = 40;
  const int rows = static_cast<std::int8_t>(bytes.byte()) % (kMostRows + 1);
  kovre::console::Screen screen(rows);
  PlainScreen plain(rows);
  expect(screen.rows() == plain.rows(), "rows");
  RowsTold told;
  screen.set_scroll_observer(&told);
  expect_same(screen, plain, told);
  while (!bytes.empty()) {
    const Step step = next_step(bytes);
    apply(step, screen);
    plain.apply(step);
    expect_same(screen, plain, told);
  }
  return 0;
}
