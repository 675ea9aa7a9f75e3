#include "console/plain_display.h"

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
  output_.flush();
}

// Plain output ends its lines with LF alone, the report's too.
void PlainDisplay::write_through(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' ? std::string_view("\n") : glyph(static_cast<std::uint8_t>(text[i]));
  }
  output_.write(out);
  output_.flush();
}

}  // namespace kovre::console
