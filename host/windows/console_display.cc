#include "host/windows/console_display.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/frame_pacing.h"
#include "console/glyphs.h"
#include "console/terminal_renderer.h"

namespace kovre::host {
namespace {

using console::Cell;
using console::kColumns;
using console::Row;
using console::Screen;

// A drawn row whose content is unknown, so that it is drawn again in full.
const Row kUnknownRow = [] {
  Row row;
  row.fill(Cell{' ', 0xFF});
  return row;
}();

// All positions are relative to the console's window, which moves down its buffer as rows
// scroll; the buffer's own height plays no part. The screen is drawn as often as a terminal's
// is (console::FramePacing), and rows that scroll off wait for the next drawing, as many as a
// terminal keeps.
class ConsoleDisplay final : public console::Display {
 public:
  ConsoleDisplay(int rows, console::Colours colours)
      : out_(GetStdHandle(STD_OUTPUT_HANDLE)),
        drawn_(static_cast<std::size_t>(rows), kUnknownRow),
        colours_(colours) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info)) saved_attributes_ = info.wAttributes;
    GetConsoleMode(out_, &saved_mode_);
  }

  void row_scrolled_off(const Row& row) override {
    scrolled_.push_back(row);
    if (scrolled_.size() > kScrollbackRows) scrolled_.pop_front();
  }
  std::uint64_t rows_wanted() const override { return kScrollbackRows; }

  void changed(const Screen& screen) override {
    if (pacing_.draw_after_write()) draw(screen);
  }
  std::uint64_t writes_unlooked() const override { return pacing_.writes_unlooked(); }
  void changed_by(const Screen& screen, std::uint64_t) override {
    if (pacing_.draw_after_run()) draw(screen);
  }

  // Wine's console drops a bell character, so the bell is the system's own beep.
  void beep(const Screen& screen) override {
    draw(screen);
    if (!lost_) Beep(kBellFrequency, kBellMilliseconds);
  }

  void finish(const Screen& screen) override {
    draw(screen);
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
  static constexpr std::size_t kScrollbackRows = console::TerminalRenderer::kScrollbackRows;

  CHAR_INFO cell_info(const Cell& cell) const {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(console::glyph_code_point(cell.byte));
    // The background stays black: the foreground colour is the whole attribute.
    info.Attributes = colours_ == console::Colours::kShown ? cell.colour & 0x0F : saved_attributes_;
    return info;
  }

  // The console's content is unknown until the window is blanked once, in the colours of a
  // blank, across its whole width. Returns whether the console is still there.
  bool start() {
    if (started_ || lost_) return !lost_;
    started_ = true;
    // Line feeds scroll; nothing written is taken for an escape sequence.
    SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    if (!read_window()) return false;
    const SHORT width = static_cast<SHORT>(window_.Right - window_.Left + 1);
    const SHORT height = static_cast<SHORT>(window_.Bottom - window_.Top + 1);
    const std::vector<CHAR_INFO> blanks(static_cast<std::size_t>(width) * height,
                                        cell_info(Cell{}));
    SMALL_RECT area = window_;
    if (!WriteConsoleOutputW(out_, blanks.data(), {width, height}, {0, 0}, &area)) {
      return lost();
    }
    for (Row& row : drawn_) row.fill(Cell{});
    return true;
  }

  // Read at every drawing and after each scroll: the user may move the window or change its
  // size.
  bool read_window() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return lost();
    window_ = info.srWindow;
    return true;
  }

  int width() const { return std::min(kColumns, window_.Right - window_.Left + 1); }
  int height() const { return static_cast<int>(drawn_.size()); }

  // The next frame is counted from the end of this one, as on a terminal.
  void draw(const Screen& screen) {
    if (start() && read_window()) {
      scroll_off_waiting_rows();
      const int rows = std::min(screen.rows(), height());
      for (int number = 1; number <= rows && !lost_; ++number) draw_row(number, screen.row(number));
      const int column = std::min(screen.cursor_column(), width());
      SetConsoleCursorPosition(out_, {static_cast<SHORT>(window_.Left + column - 1),
                                      static_cast<SHORT>(window_.Top + screen.cursor_row() - 1)});
    }
    pacing_.drawn();
  }

  // A window's worth at a time: the rows are written at its top, and as many line feeds on its
  // last row take them up into the scrollback.
  void scroll_off_waiting_rows() {
    while (!scrolled_.empty() && !lost_) {
      const int count = std::min(static_cast<int>(scrolled_.size()), height());
      const int columns = width();
      std::vector<CHAR_INFO> cells;
      for (int row = 0; row < count; ++row) {
        for (int column = 0; column < columns; ++column) {
          cells.push_back(cell_info(scrolled_[static_cast<std::size_t>(row)][column]));
        }
      }
      SMALL_RECT area{window_.Left, window_.Top, static_cast<SHORT>(window_.Left + columns - 1),
                      static_cast<SHORT>(window_.Top + count - 1)};
      if (!WriteConsoleOutputW(out_, cells.data(),
                               {static_cast<SHORT>(columns), static_cast<SHORT>(count)}, {0, 0},
                               &area)) {
        lost();
        return;
      }
      SetConsoleTextAttribute(out_, cell_info(Cell{}).Attributes);
      if (!SetConsoleCursorPosition(out_, {window_.Left, window_.Bottom}) ||
          !write(std::wstring(static_cast<std::size_t>(count), L'\n')) || !read_window()) {
        return;
      }
      scrolled_.erase(scrolled_.begin(), scrolled_.begin() + count);
      std::rotate(drawn_.begin(), drawn_.begin() + count, drawn_.end());
      std::fill(drawn_.end() - count, drawn_.end(), kUnknownRow);
    }
  }

  // One call per changed row; a window narrower than 80 columns cuts the row at its edge.
  void draw_row(int number, const Row& row) {
    Row& drawn = drawn_[static_cast<std::size_t>(number - 1)];
    if (drawn == row) return;
    CHAR_INFO cells[kColumns];
    const int columns = width();
    for (int column = 0; column < columns; ++column) cells[column] = cell_info(row[column]);
    const SHORT top = static_cast<SHORT>(window_.Top + number - 1);
    SMALL_RECT area{window_.Left, top, static_cast<SHORT>(window_.Left + columns - 1), top};
    if (!WriteConsoleOutputW(out_, cells, {static_cast<SHORT>(columns), 1}, {0, 0}, &area)) {
      lost();
      return;
    }
    drawn = row;
  }

  bool write(std::wstring_view text) {
    DWORD written;
    if (WriteConsoleW(out_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
      return true;
    }
    return lost();
  }

  // The console went away (its window closed): the run goes on without its screen.
  bool lost() {
    lost_ = true;
    scrolled_.clear();
    return false;
  }

  HANDLE out_;
  std::vector<Row> drawn_;
  std::deque<Row> scrolled_;
  console::Colours colours_;
  // Empty until the first drawing, so the first change is drawn at once.
  console::FramePacing pacing_;
  SMALL_RECT window_{};
  WORD saved_attributes_ = console::kLightGrey;
  DWORD saved_mode_ = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  bool started_ = false;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<console::Display> make_console_display(int rows, console::Colours colours) {
  return std::make_unique<ConsoleDisplay>(rows, colours);
}

}  // namespace kovre::host
