// The in-memory 80-column text screen: cells of code page 850 bytes with their colours, the
// cursor and the colour in force. Where an item lands (the fit rule,
// the wrap past column 80, the scroll on the last row) is decided here and nowhere else; how
// the screen is shown is a Display's business.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kovre::console {

inline constexpr int kColumns = 80;

// Foreground colours as the PC text attribute numbers them; the background is always black.
using Colour = std::uint8_t;
inline constexpr Colour kLightGrey = 7;
inline constexpr Colour kBrightWhite = 15;

struct Cell {
  std::uint8_t byte = ' ';
  Colour colour = kLightGrey;
  bool operator==(const Cell&) const = default;
};

using Row = std::array<Cell, kColumns>;

// Told of each row as it scrolls off the top, before it is lost.
class ScrollObserver {
 public:
  virtual ~ScrollObserver() = default;
  virtual void row_scrolled_off(const Row& row) = 0;
  // Of many rows that scroll off at once, how many of the last ones this observer needs; it
  // is not told of those before them. A log needs every row, a terminal what it can keep.
  virtual std::uint64_t rows_wanted() const { return UINT64_MAX; }
};

class Screen {
 public:
  // Starts blank in light grey with the cursor at row 1, column 1.
  explicit Screen(int rows);

  int rows() const { return static_cast<int>(rows_.size()); }
  // Returns the row; rows and columns count from 1 at the top left.
  const Row& row(int number) const { return rows_[index_of(number)]; }
  int cursor_row() const { return cursor_row_; }
  // 81 just after a byte was written in column 80: the cursor rests past the row's end, where
  // the fit rule sees no room (81 - 81 = 0) and the next byte written goes to column 1 of
  // the next row. A display shows it on column 80.
  int cursor_column() const { return cursor_column_; }
  Colour colour() const { return colour_; }
  // How many times the text area has scrolled up: a caller that writes one item again and
  // again learns from it what the item does.
  std::uint64_t scrolls() const { return scrolls_; }

  void set_scroll_observer(ScrollObserver* observer) { observer_ = observer; }

  // Blanks every cell in the current colour and homes the cursor.
  void clear();
  // Only the low four bits count: there are 16 foreground colours.
  void set_colour(Colour colour) { colour_ = colour & 0x0F; }
  // Writes one item under the fit rule: an item that does not fit in the rest of the row
  // starts on the next row, unless the cursor is already at column 1.
  void write(std::string_view item);
  // Column 1 of the next row, scrolling on the last row; from just past column 80 too, so a
  // full row followed by a line end moves on one row, not two.
  void line_end();
  // Positions outside the screen are clamped to its edge: column 81, just past the row's end,
  // is reached only by writing column 80.
  void move_to(int row, int column);
  // Scrolls the text area up by `count` rows at once, as that many line ends on the last row
  // would, without telling the observer: for a caller that tells it itself what left.
  void scroll_unobserved(std::uint64_t count);

 private:
  void put_run(std::string_view bytes);
  void scroll_up();
  // Rows are a ring, so a scroll moves no cells.
  std::size_t index_of(int number) const {
    const std::size_t index = top_ + static_cast<std::size_t>(number - 1);
    return index < rows_.size() ? index : index - rows_.size();
  }

  std::vector<Row> rows_;
  std::size_t top_ = 0;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  Colour colour_ = kLightGrey;
  std::uint64_t scrolls_ = 0;
  ScrollObserver* observer_ = nullptr;
};

}  // namespace kovre::console
