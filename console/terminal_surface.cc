#include "console/terminal_surface.h"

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

std::string TerminalSurface::restoring(Colours colours) {
  std::string out;
  if (colours == Colours::kShown) out += kResetAttributes;
  out += kAutowrapOn;
  return out;
}

// The terminal's colour is unknown until it is cleared, in the colours of a blank.
void TerminalSurface::clear(TerminalSize size) {
  rows_ = size.rows;
  columns_ = size.columns;
  colour_ = -1;
  pending_ += kAutowrapOff;
  set_colour(kLightGrey);
  pending_ += kClearScreen;
}

void TerminalSurface::set_colour(Colour colour) {
  if (colour_ == colour || colours_ == Colours::kNone) return;
  pending_ += kColourSequences[colour & 0x0F];
  colour_ = colour;
}

// Sends the changed stretches of the row; short runs of unchanged cells between changes are
// sent again rather than paying for a cursor move.
void TerminalSurface::draw_row(int number, const Row& shown, const Row& row) {
  constexpr std::size_t kRewriteGap = 8;
  const auto columns = static_cast<std::size_t>(columns_);
  std::size_t column = 0;
  while (column < columns) {
    if (shown[column] == row[column]) {
      ++column;
      continue;
    }
    std::size_t end = column + 1;
    for (std::size_t unchanged = 0; end < columns && unchanged <= kRewriteGap; ++end) {
      unchanged = shown[end] == row[end] ? unchanged + 1 : 0;
    }
    while (shown[end - 1] == row[end - 1]) --end;
    move_cursor(pending_, number, static_cast<int>(column) + 1);
    for (; column < end; ++column) {
      set_colour(row[column].colour);
      pending_ += glyph(row[column].byte);
    }
  }
}

// Sends the row over a blank row of the terminal (the bottom row, just scrolled in), from
// column 1 where the cursor is: its cells up to the last that is not blank, cut at the
// terminal's edge.
void TerminalSurface::stream_row(const Row& row) {
  auto end = static_cast<std::size_t>(columns_);
  while (end > 0 && row[end - 1] == Cell{}) --end;
  for (std::size_t column = 0; column < end; ++column) {
    set_colour(row[column].colour);
    pending_ += glyph(row[column].byte);
  }
}

// The first rows are drawn over the terminal's rows in place, the others follow as a stream at
// the bottom row (text, then a line feed), and a line feed for each row of the terminal pushes
// the last of them through. The stream goes out with autowrap on, which some terminals (tmux)
// take in half the time; no row is longer than the terminal is wide, so none wraps. On a
// terminal taller than the screen, the rows below the screen's are blank: those the rows in
// place cover are written there as they are, and the line feeds go out on the terminal's
// bottom row.
void TerminalSurface::scroll_up(std::span<const Row> rows, std::span<Row> shown) {
  constexpr std::string_view kLineFeed = "\r\n";
  const std::size_t in_place = std::min(rows.size(), static_cast<std::size_t>(rows_));
  for (std::size_t index = 0; index < in_place; ++index) {
    const int number = static_cast<int>(index) + 1;
    if (index < shown.size()) {
      draw_row(number, shown[index], rows[index]);
      shown[index] = rows[index];
    } else {
      move_cursor(pending_, number, 1);
      stream_row(rows[index]);
    }
  }
  // The row a line feed brings in is blank in the colour in force: light grey.
  set_colour(kLightGrey);
  move_cursor(pending_, rows_, 1);
  if (rows.size() > in_place) {
    pending_ += kAutowrapOn;
    for (const Row& row : rows.subspan(in_place)) {
      pending_ += kLineFeed;
      stream_row(row);
      set_colour(kLightGrey);
    }
    pending_ += kAutowrapOff;
  }
  for (std::size_t index = 0; index < in_place; ++index) pending_ += kLineFeed;
  // Every row streamed is gone again, and the terminal's rows moved up by as many as were
  // pushed.
  move_shown_up(shown, rows.size(), Row{});
}

void TerminalSurface::place_cursor(int row, int column) { move_cursor(pending_, row, column); }

void TerminalSurface::send() {
  output_.write(pending_);
  output_.flush();
  pending_.clear();
}

void TerminalSurface::bell() {
  output_.write("\a");
  output_.flush();
}

void TerminalSurface::restore() {
  pending_ += restoring(colours_);
  send();
}

// The terminal's own line ends do the work: CR and LF go out as they are.
void TerminalSurface::write_through(std::string_view text) {
  std::string out;
  for (char byte : text) {
    if (byte == '\r' || byte == '\n') {
      out += byte;
    } else {
      out += glyph(static_cast<std::uint8_t>(byte));
    }
  }
  output_.write(out);
  output_.flush();
}

}  // namespace kovre::console
