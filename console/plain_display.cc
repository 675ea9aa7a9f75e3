#include "console/plain_display.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"

namespace kovre::console {
namespace {

// A cell shows as a blank when it holds a blank or a NUL.
bool blank(const Cell& cell) { return cell.byte == ' ' || cell.byte == 0; }

bool blank_row(const Row& row) { return std::all_of(row.begin(), row.end(), blank); }

}  // namespace

void PlainDisplay::row_scrolled_off(const Row& row) {
  if (rows_out_ > 0) {
    --rows_out_;
  } else {
    write_row(row);
  }
}

// Each line reaches the device as it is done with: a handful of writes a run. Blank rows wait
// for a row that is not, as the screen's last rows do at the end.
void PlainDisplay::line_ended(const Screen& screen) {
  int done = screen.cursor_row() - 1;
  while (done > rows_out_ && blank_row(screen.row(done))) --done;
  if (done <= rows_out_) return;
  for (int number = rows_out_ + 1; number <= done; ++number) write_row(screen.row(number));
  rows_out_ = done;
  output_.flush();
}

void PlainDisplay::write_row(const Row& row) {
  std::size_t end = row.size();
  while (end > 0 && blank(row[end - 1])) --end;
  line_.clear();
  for (std::size_t i = 0; i < end; ++i) line_ += glyph(row[i].byte);
  line_ += line_end_;
  output_.write(line_);
}

void PlainDisplay::finish(const Screen& screen) {
  int last = screen.rows();
  while (last > 0 && blank_row(screen.row(last))) --last;
  last = std::max(last, rows_out_);
  for (int number = rows_out_ + 1; number <= last; ++number) write_row(screen.row(number));
  rows_out_ = last;
  const int cursor_row = screen.cursor_row();
  blank_rows_to_cursor_ = cursor_row > last ? cursor_row - last - 1 : 0;
  cursor_row_ended_ = cursor_row <= last;
  output_.flush();
}

// The report's lines end as the screen's do. The first text goes on from the cursor's row:
// past the blank rows above it, and when that row is out already, ended, a line end that
// would end it is not written again. (What the program writes here starts with a line end;
// text that did not would start a line of its own.)
void PlainDisplay::write_through(std::string_view text) {
  std::string out;
  for (int blank = std::exchange(blank_rows_to_cursor_, 0); blank > 0; --blank) out += line_end_;
  if (std::exchange(cursor_row_ended_, false)) {
    if (text.starts_with("\r\n")) text.remove_prefix(2);
    else if (text.starts_with('\n')) text.remove_prefix(1);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' ? std::string_view(line_end_)
                            : glyph(static_cast<std::uint8_t>(text[i]));
  }
  output_.write(out);
  output_.flush();
}

}  // namespace kovre::console
