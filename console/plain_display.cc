#include "console/plain_display.h"

#include <utility>

#include "console/glyphs.h"

namespace kovre::console {
namespace {

// A cell shows as a blank when it holds a blank or a NUL.
bool blank(const Cell& cell) { return cell.byte == ' ' || cell.byte == 0; }

}  // namespace

void PlainDisplay::row_scrolled_off(const Row& row) { write_row(row); }

void PlainDisplay::write_row(const Row& row) {
  std::size_t end = row.size();
  while (end > 0 && blank(row[end - 1])) --end;
  line_.clear();
  for (std::size_t i = 0; i < end; ++i) line_ += glyph(row[i].byte);
  line_ += '\n';
  output_.write(line_);
}

void PlainDisplay::finish(const Screen& screen) {
  int last = screen.rows();
  while (last > 0) {
    const Row& row = screen.row(last);
    bool empty = true;
    for (const Cell& cell : row) empty = empty && blank(cell);
    if (!empty) break;
    --last;
  }
  for (int number = 1; number <= last; ++number) write_row(screen.row(number));
  const int cursor_row = screen.cursor_row();
  blank_rows_to_cursor_ = cursor_row > last ? cursor_row - last - 1 : 0;
  cursor_row_ended_ = cursor_row <= last;
  output_.flush();
}

// Plain output ends its lines with LF alone, the report's too. The first text goes on from
// the cursor's row: past the blank rows above it, and when that row is out already, ended, a
// line end that would end it is not written again. (What the program writes here starts with
// a line end; text that did not would start a line of its own.)
void PlainDisplay::write_through(std::string_view text) {
  std::string out(static_cast<std::size_t>(std::exchange(blank_rows_to_cursor_, 0)), '\n');
  if (std::exchange(cursor_row_ended_, false)) {
    if (text.starts_with("\r\n")) text.remove_prefix(2);
    else if (text.starts_with('\n')) text.remove_prefix(1);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' ? std::string_view("\n") : glyph(static_cast<std::uint8_t>(text[i]));
  }
  output_.write(out);
  output_.flush();
}

}  // namespace kovre::console
