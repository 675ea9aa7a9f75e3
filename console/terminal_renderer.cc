#include "console/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <span>

#include "console/glyphs.h"

namespace kovre::console {
namespace {

// The PC numbers its colours blue, green, cyan, red...; ECMA-48 red, green, yellow, blue...
// Each entry selects the foreground on a black background.
constexpr std::array<std::string_view, 16> kColourSequences = {
    "\x1b[0;30;40m", "\x1b[0;34;40m", "\x1b[0;32;40m", "\x1b[0;36;40m",
    "\x1b[0;31;40m", "\x1b[0;35;40m", "\x1b[0;33;40m", "\x1b[0;37;40m",
    "\x1b[0;90;40m", "\x1b[0;94;40m", "\x1b[0;92;40m", "\x1b[0;96;40m",
    "\x1b[0;91;40m", "\x1b[0;95;40m", "\x1b[0;93;40m", "\x1b[0;97;40m",
};

constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kResetAttributes = "\x1b[0m";

void move_cursor(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

TerminalRenderer::TerminalRenderer(int rows, Colours colours)
    : model_rows_(rows),
      colours_(colours),
      terminal_rows_(rows),
      drawn_(static_cast<std::size_t>(rows)) {}

void TerminalRenderer::resize(TerminalSize size) {
  terminal_rows_ = std::max(size.rows, 1);
  drawn_.resize(static_cast<std::size_t>(std::clamp(size.rows, 1, model_rows_)));
  columns_ = std::clamp(size.columns, 1, kColumns);
  started_ = false;
}

// The terminal's content and colour are unknown until it is cleared, in the colours of a blank.
void TerminalRenderer::start(std::string& out) {
  started_ = true;
  colour_ = -1;
  out += kAutowrapOff;
  set_colour(out, kLightGrey);
  out += kClearScreen;
  for (Row& row : drawn_) row.fill(Cell{});
}

void TerminalRenderer::set_colour(std::string& out, Colour colour) {
  if (colour_ == colour || colours_ == Colours::kNone) return;
  out += kColourSequences[colour & 0x0F];
  colour_ = colour;
}

// Sends the changed stretches of one row; short runs of unchanged cells between changes are
// sent again rather than paying for a cursor move.
void TerminalRenderer::draw_row(std::string& out, int number, const Row& row) {
  Row& drawn = drawn_[static_cast<std::size_t>(number - 1)];
  constexpr int kRewriteGap = 8;
  int column = 0;
  while (column < columns_) {
    if (drawn[column] == row[column]) {
      ++column;
      continue;
    }
    int end = column + 1;
    for (int unchanged = 0; end < columns_ && unchanged <= kRewriteGap; ++end) {
      unchanged = drawn[end] == row[end] ? unchanged + 1 : 0;
    }
    while (drawn[end - 1] == row[end - 1]) --end;
    move_cursor(out, number, column + 1);
    for (; column < end; ++column) {
      set_colour(out, row[column].colour);
      out += glyph(row[column].byte);
      drawn[column] = row[column];
    }
  }
}

// Sends the row over a blank row of the terminal (the bottom row, just scrolled in), from
// column 1 where the cursor is: its cells up to the last that is not blank, cut at the
// terminal's edge.
void TerminalRenderer::stream_row(std::string& out, const Row& row) {
  auto end = static_cast<std::size_t>(columns_);
  while (end > 0 && row[end - 1] == Cell{}) --end;
  for (std::size_t column = 0; column < end; ++column) {
    set_colour(out, row[column].colour);
    out += glyph(row[column].byte);
  }
}

void TerminalRenderer::draw(std::string& out, const Screen& screen) {
  const int rows = static_cast<int>(drawn_.size());
  // The rows that end at the cursor's, or the first ones while those fill the terminal.
  const int first_row = std::clamp(screen.cursor_row() - rows, 0, model_rows_ - rows);
  if (first_row != first_row_) {
    first_row_ = first_row;
    started_ = false;
  }
  if (!started_) start(out);
  // A terminal shorter than the screen does not show the rows that leave it.
  if (first_row_ == 0) send_scrolled(out);
  scrolled_.clear();
  oldest_ = 0;
  for (int number = 1; number <= rows && first_row_ + number <= screen.rows(); ++number) {
    draw_row(out, number, screen.row(first_row_ + number));
  }
  // Just past column 80 the cursor shows on column 80, as a terminal leaves it after writing
  // there; on a narrower terminal, on its last column.
  move_cursor(out, screen.cursor_row() - first_row_, std::min(screen.cursor_column(), columns_));
}

// Rows that scrolled off go up through the terminal's top in order: the first ones are drawn
// over the terminal's rows in place, the others follow as a stream at the bottom row (text,
// then a line feed), and a line feed for each row of the terminal pushes the last of them
// through. The stream goes out with autowrap on, which some terminals (tmux) take in half the
// time; no row is longer than the terminal is wide, so none wraps. On a terminal taller than
// the screen, the rows below the screen's are blank: those the rows in place cover are
// written there as they are, and the line feeds go out on the terminal's bottom row.
void TerminalRenderer::send_scrolled(std::string& out) {
  constexpr std::string_view kLineFeed = "\r\n";
  const std::span<const Row> scrolled = scrolled_in_order();
  if (scrolled.empty()) return;
  const std::size_t in_place =
      std::min(scrolled.size(), static_cast<std::size_t>(terminal_rows_));
  for (std::size_t index = 0; index < in_place; ++index) {
    const int number = static_cast<int>(index) + 1;
    if (index < drawn_.size()) {
      draw_row(out, number, scrolled[index]);
    } else {
      move_cursor(out, number, 1);
      stream_row(out, scrolled[index]);
    }
  }
  // The row a line feed brings in is blank in the colour in force: light grey.
  set_colour(out, kLightGrey);
  move_cursor(out, terminal_rows_, 1);
  if (scrolled.size() > in_place) {
    out += kAutowrapOn;
    for (const Row& row : scrolled.subspan(in_place)) {
      out += kLineFeed;
      stream_row(out, row);
      set_colour(out, kLightGrey);
    }
    out += kAutowrapOff;
  }
  for (std::size_t index = 0; index < in_place; ++index) out += kLineFeed;
  // A line feed for each row that scrolled off: every row streamed is gone again, and the
  // terminal's rows moved up by as many, blank ones coming in below.
  const std::size_t fed = std::min(scrolled.size(), drawn_.size());
  std::rotate(drawn_.begin(), drawn_.begin() + static_cast<std::ptrdiff_t>(fed), drawn_.end());
  for (auto row = drawn_.end() - static_cast<std::ptrdiff_t>(fed); row != drawn_.end(); ++row) {
    row->fill(Cell{});
  }
}

void TerminalRenderer::scroll_off(const Row& leaving) {
  if (scrolled_.size() < kScrollbackRows) {
    scrolled_.push_back(leaving);
    return;
  }
  scrolled_[oldest_] = leaving;
  oldest_ = oldest_ + 1 < scrolled_.size() ? oldest_ + 1 : 0;
}

std::span<const Row> TerminalRenderer::scrolled_in_order() {
  std::rotate(scrolled_.begin(), scrolled_.begin() + static_cast<std::ptrdiff_t>(oldest_),
              scrolled_.end());
  oldest_ = 0;
  return scrolled_;
}

void TerminalRenderer::restore(std::string& out) const {
  if (colours_ == Colours::kShown) out += kResetAttributes;
  out += kAutowrapOn;
}

}  // namespace kovre::console
