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
// each scroll: the user may move it or change its size.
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
      // Line feeds scroll; nothing written is taken for an escape sequence.
      SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    }
    if (!window_read()) return;
    const SHORT width = static_cast<SHORT>(window_.Right - window_.Left + 1);
    const SHORT height = static_cast<SHORT>(window_.Bottom - window_.Top + 1);
    const std::vector<CHAR_INFO> blanks(static_cast<std::size_t>(width) * height,
                                        cell_info(Cell{}));
    SMALL_RECT area = window_;
    if (!WriteConsoleOutputW(out_, blanks.data(), {width, height}, {0, 0}, &area)) lost();
  }

  // A window's worth at a time: the rows are written at its top, and as many line feeds on its
  // last row take them up into the scrollback. The rows a scroll brings in are unknown.
  void scroll_up(std::span<const Row> rows, std::span<Row> shown) override {
    while (!rows.empty() && window_read()) {
      const std::size_t count = std::min(rows.size(), shown.size());
      const int columns = width();
      std::vector<CHAR_INFO> cells;
      for (const Row& row : rows.first(count)) {
        for (int column = 0; column < columns; ++column) cells.push_back(cell_info(row[column]));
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
          !write(std::wstring(count, L'\n'))) {
        return;
      }
      window_known_ = false;
      rows = rows.subspan(count);
      console::move_shown_up(shown, count, kUnknownRow);
    }
  }

  // One call per changed row; a window narrower than 80 columns cuts the row at its edge.
  void draw_row(int number, const Row&, const Row& row) override {
    if (!window_read()) return;
    CHAR_INFO cells[kColumns];
    const int columns = width();
    for (int column = 0; column < columns; ++column) cells[column] = cell_info(row[column]);
    const SHORT top = static_cast<SHORT>(window_.Top + number - 1);
    SMALL_RECT area{window_.Left, top, static_cast<SHORT>(window_.Left + columns - 1), top};
    if (!WriteConsoleOutputW(out_, cells, {static_cast<SHORT>(columns), 1}, {0, 0}, &area)) {
      lost();
    }
  }

  void place_cursor(int row, int column) override {
    if (!window_read()) return;
    SetConsoleCursorPosition(out_, {static_cast<SHORT>(window_.Left + column - 1),
                                    static_cast<SHORT>(window_.Top + row - 1)});
  }

  // Every call went out as it was made; the next drawing reads the window again.
  void send() override { window_known_ = false; }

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
    return false;
  }

  HANDLE out_;
  console::Colours colours_;
  SMALL_RECT window_{};
  bool window_known_ = false;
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
