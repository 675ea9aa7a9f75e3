#include "host/windows/console_surface.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/glyphs.h"

namespace kovre::host {
namespace {

using console::Cell;
using console::kColumns;
using console::Row;

// A row whose content is unknown, so that it is drawn again in full.
const Row kUnknownRow = [] {
  Row row;
  row.fill(Cell{' ', 0xFF});
  return row;
}();

// All positions are relative to the console's window, which moves down its buffer as rows
// scroll; the buffer's own height plays no part. The window is read at each drawing and after
// each scroll: the user may move it or change its size. Each call is a round trip to the
// console (under Wine, to another process), so a frame is drawn in as few as its cells allow:
// consecutive changed rows in one write, the rows that scroll off as one stream of text in
// each run of one attribute, the attribute and the cursor set only when they change.
class ConsoleSurface final : public console::DrawingSurface {
 public:
  explicit ConsoleSurface(console::Colours colours)
      : out_(GetStdHandle(STD_OUTPUT_HANDLE)), colours_(colours) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info)) saved_attributes_ = info.wAttributes;
    GetConsoleMode(out_, &saved_mode_);
  }

  // Blanks the whole window, across its whole width.
  void clear(console::TerminalSize) override {
    if (!started_) {
      started_ = true;
      // Line feeds scroll and nothing written is taken for an escape sequence; a row that
      // reaches the window's last column leaves the cursor there, so that the line feed after
      // it moves on one row, not two.
      SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT);
    }
    if (!window_read()) return;
    const SHORT width = static_cast<SHORT>(window_.Right - window_.Left + 1);
    const SHORT height = static_cast<SHORT>(window_.Bottom - window_.Top + 1);
    const std::vector<CHAR_INFO> blanks(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), cell_info(Cell{}));
    SMALL_RECT area = window_;
    if (!WriteConsoleOutputW(out_, blanks.data(), {width, height}, {0, 0}, &area)) lost();
  }

  // As on a terminal: the first rows are written over the window's rows in place, the others
  // follow as a stream at its last row (a line feed, then the row's text up to its last cell
  // that is not blank), and a line feed for each row of the window pushes the last of them
  // through. A line feed brings in a row blank in the attribute in force, which is a blank's
  // between rows; the rows a scroll brings in are taken as unknown all the same.
  void scroll_up(std::span<const Row> rows, std::span<Row> shown) override {
    if (!window_read()) return;
    const std::size_t in_place = std::min(rows.size(), static_cast<std::size_t>(height()));
    if (!write_rows(1, rows.first(in_place))) return;
    const WORD blank = cell_info(Cell{}).Attributes;
    set_cursor(0, height() - 1);
    stream_in(blank);
    for (const Row& row : rows.subspan(in_place)) {
      stream_ += L'\n';
      const int end = last_not_blank(row);
      for (int column = 0; column < end; ++column) {
        const CHAR_INFO cell = cell_info(row[static_cast<std::size_t>(column)]);
        stream_in(cell.Attributes);
        stream_ += cell.Char.UnicodeChar;
      }
      stream_in(blank);
    }
    stream_.append(in_place, L'\n');
    end_stream();
    window_known_ = false;
    cursor_known_ = false;
    console::move_shown_up(shown, rows.size(), kUnknownRow);
  }

  // Consecutive rows wait to go out in one write; a window narrower than 80 columns cuts each
  // row at its edge.
  void draw_row(int number, const Row&, const Row& row) override {
    if (!waiting_.empty() && number != waiting_first_ + static_cast<int>(waiting_.size())) {
      write_waiting();
    }
    if (waiting_.empty()) waiting_first_ = number;
    waiting_.push_back(row);
  }

  // On the window's last column when the window grew narrower since it was cleared.
  void place_cursor(int row, int column) override {
    if (window_read()) set_cursor(std::min(column, width()) - 1, row - 1);
  }

  void send() override {
    write_waiting();
    window_known_ = false;
  }

  // Wine's console drops a bell character, so the bell is the system's own beep.
  void bell() override {
    if (!lost_) Beep(kBellFrequency, kBellMilliseconds);
  }

  void restore() override {
    if (!started_) return;
    SetConsoleTextAttribute(out_, saved_attributes_);
    SetConsoleMode(out_, saved_mode_);
  }

  // The console's own line ends do the work: CR and LF go out as they are.
  void write_through(std::string_view text) override {
    if (lost_) return;
    std::wstring out;
    for (const char byte : text) {
      out += byte == '\r' || byte == '\n'
                 ? static_cast<wchar_t>(byte)
                 : static_cast<wchar_t>(console::glyph_code_point(static_cast<std::uint8_t>(byte)));
    }
    write(out);
  }

 private:
  static constexpr DWORD kBellFrequency = 800;
  static constexpr DWORD kBellMilliseconds = 200;

  CHAR_INFO cell_info(const Cell& cell) const {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(console::glyph_code_point(cell.byte));
    // The background stays black: the foreground colour is the whole attribute.
    info.Attributes = colours_ == console::Colours::kShown ? cell.colour & 0x0F : saved_attributes_;
    return info;
  }

  // Returns whether the window is known, reading it if need be, and so the console still there.
  bool window_read() {
    if (lost_) return false;
    if (window_known_) return true;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return lost();
    window_ = info.srWindow;
    window_known_ = true;
    return true;
  }

  int width() const { return std::min(kColumns, window_.Right - window_.Left + 1); }
  int height() const { return window_.Bottom - window_.Top + 1; }

  // The cells of a row up to its last that is not blank, cut at the window's edge.
  int last_not_blank(const Row& row) const {
    int end = width();
    while (end > 0 && row[static_cast<std::size_t>(end - 1)] == Cell{}) --end;
    return end;
  }

  // Writes `rows` over the window's rows from row `number` on, in one call.
  bool write_rows(int number, std::span<const Row> rows) {
    if (rows.empty()) return true;
    if (!window_read()) return false;
    const int columns = width();
    cells_.clear();
    for (const Row& row : rows) {
      for (int column = 0; column < columns; ++column) {
        cells_.push_back(cell_info(row[static_cast<std::size_t>(column)]));
      }
    }
    const SHORT top = static_cast<SHORT>(window_.Top + number - 1);
    SMALL_RECT area{window_.Left, top, static_cast<SHORT>(window_.Left + columns - 1),
                    static_cast<SHORT>(top + static_cast<int>(rows.size()) - 1)};
    if (WriteConsoleOutputW(out_, cells_.data(),
                            {static_cast<SHORT>(columns), static_cast<SHORT>(rows.size())},
                            {0, 0}, &area)) {
      return true;
    }
    return lost();
  }

  void write_waiting() {
    write_rows(waiting_first_, waiting_);
    waiting_.clear();
  }

  // The stream's text from here on is written in `attribute`.
  void stream_in(WORD attribute) {
    if (attribute_known_ && attribute == attribute_) return;
    end_stream();
    if (!lost_) SetConsoleTextAttribute(out_, attribute);
    attribute_ = attribute;
    attribute_known_ = true;
  }

  // In pieces: the console of older Windows refuses a write larger than the 64 KB heap it
  // shares with its callers, and a refused write would lose the screen.
  void end_stream() {
    constexpr std::size_t kMostPerWrite = 8192;
    for (std::size_t at = 0; at < stream_.size() && !lost_; at += kMostPerWrite) {
      write(std::wstring_view(stream_).substr(at, kMostPerWrite));
    }
    stream_.clear();
  }

  // Places the cursor at a column and row of the window, from 0, unless it is there.
  void set_cursor(int column, int row) {
    const COORD at{static_cast<SHORT>(window_.Left + column), static_cast<SHORT>(window_.Top + row)};
    if (cursor_known_ && at.X == cursor_.X && at.Y == cursor_.Y) return;
    if (!SetConsoleCursorPosition(out_, at)) return;
    cursor_ = at;
    cursor_known_ = true;
  }

  bool write(std::wstring_view text) {
    if (lost_) return false;
    DWORD written;
    if (WriteConsoleW(out_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
      return true;
    }
    return lost();
  }

  // The console went away (its window closed): the run goes on without its screen.
  bool lost() {
    lost_ = true;
    return false;
  }

  HANDLE out_;
  console::Colours colours_;
  SMALL_RECT window_{};
  bool window_known_ = false;
  // The rows waiting to be written, from row waiting_first_ of the window on.
  std::vector<Row> waiting_;
  int waiting_first_ = 1;
  std::vector<CHAR_INFO> cells_;
  // The text of a stream not yet written, all of it in attribute_.
  std::wstring stream_;
  WORD attribute_ = 0;
  bool attribute_known_ = false;
  COORD cursor_{};
  bool cursor_known_ = false;
  WORD saved_attributes_ = console::kLightGrey;
  DWORD saved_mode_ = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  bool started_ = false;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<console::DrawingSurface> make_console_surface(console::Colours colours) {
  return std::make_unique<ConsoleSurface>(colours);
}

}  // namespace kovre::host
