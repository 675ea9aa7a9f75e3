#include "console/terminal_renderer.h"

#include <algorithm>
#include <array>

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
    : model_rows_(rows), colours_(colours), drawn_(static_cast<std::size_t>(rows)) {}

void TerminalRenderer::resize(TerminalSize size) {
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

void TerminalRenderer::draw(std::string& out, const Screen& screen) {
  const int rows = static_cast<int>(drawn_.size());
  // The rows that end at the cursor's, or the first ones while those fill the terminal.
  const int first_row = std::clamp(screen.cursor_row() - rows, 0, model_rows_ - rows);
  if (first_row != first_row_) {
    first_row_ = first_row;
    started_ = false;
  }
  if (!started_) start(out);
  for (int number = 1; number <= rows && first_row_ + number <= screen.rows(); ++number) {
    draw_row(out, number, screen.row(first_row_ + number));
  }
  // Just past column 80 the cursor shows on column 80, as a terminal leaves it after writing
  // there; on a narrower terminal, on its last column.
  move_cursor(out, screen.cursor_row() - first_row_, std::min(screen.cursor_column(), columns_));
}

void TerminalRenderer::scroll_off(std::string& out, const Row& leaving) {
  if (!started_) start(out);
  // A terminal shorter than the screen does not show the row that leaves it; the next draw
  // brings the rows it shows up to date.
  if (first_row_ > 0) return;
  draw_row(out, 1, leaving);
  set_colour(out, kLightGrey);
  move_cursor(out, static_cast<int>(drawn_.size()), 1);
  out += '\n';
  for (std::size_t i = 1; i < drawn_.size(); ++i) drawn_[i - 1] = drawn_[i];
  drawn_.back().fill(Cell{});
}

void TerminalRenderer::restore(std::string& out) const {
  if (colours_ == Colours::kShown) out += kResetAttributes;
  out += kAutowrapOn;
}

}  // namespace kovre::console
