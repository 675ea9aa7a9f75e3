// A terminal that understands exactly what the terminal display sends, and nothing else:
// the cursor position ESC[r;cH, colours ESC[...m (reset, foregrounds 30-37 and 90-97, the
// black background 40), the clear ESC[2J, autowrap off and on ESC[?7l and ESC[?7h, CR, LF on
// the bottom row (a scroll, the top row going to the scrollback), BEL, and the UTF-8 glyph of
// each code page 850 byte. Any other byte or sequence is a fault, and so is a glyph written
// past the last column (80, or fewer for a narrower terminal) or, away from the bottom row,
// while autowrap is on, or a cursor placed off the terminal: the first one is kept as the
// terminal's fault, and nothing fed after it is interpreted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace kovre::testing {

class TerminalInterpreter {
 public:
  static constexpr int kNoColour = -1;

  // What a cell shows: its glyph as the code page byte that has it (the first byte, where
  // several share one), and its colour as the PC numbers them, or kNoColour when the glyph
  // was written in the terminal's own colours or never written.
  struct Cell {
    std::uint8_t byte;
    int colour;
    bool operator==(const Cell&) const = default;
  };
  using Row = std::array<Cell, console::kColumns>;

  explicit TerminalInterpreter(int rows, int columns = console::kColumns);

  // A sequence cut off at the end of the bytes waits for the next feed.
  void feed(std::string_view bytes);

  // Every byte fed has been interpreted.
  bool idle() const { return pending_.empty(); }
  // What the first byte or sequence the terminal does not take was, and its bytes in hex.
  const std::optional<std::string>& fault() const { return fault_; }
  // Whether the terminal shows this row of the model, cell for cell.
  bool shows(int number, const console::Row& row) const;
  static bool same(const Row& shown, const console::Row& row);
  // Whether this row shows the model's row up to the terminal's edge, by glyph alone when
  // colours are not compared; what lies past the edge is never written.
  bool shows_cut(int number, const console::Row& row, bool with_colours) const;
  // What row `number` shows, as code page bytes up to its last glyph that is not blank.
  std::string text(int number) const { return text_of(grid_[static_cast<std::size_t>(number - 1)]); }
  static std::string text_of(const Row& row);
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  std::uint64_t bells() const { return bells_; }
  bool autowrap() const { return autowrap_; }
  bool own_colours() const { return foreground_ == kNoColour && !black_background_; }
  // The rows scrolled off the top since the last call, oldest first.
  std::vector<Row> take_scrolled_off();

 private:
  // Each returns the bytes it used from the start of the text, or 0 when the text ends
  // before the sequence does or holds a fault.
  std::size_t control_sequence(std::string_view text);
  std::size_t glyph(std::string_view text);
  void line_feed();
  void select_graphic_rendition(std::string_view parameters);
  // The colour a glyph written now has.
  int colour() const;
  Cell blank() const;
  // Keeps the first fault; returns 0, the bytes used.
  std::size_t fault(std::string_view what, std::string_view bytes);

  int columns_;
  std::vector<Row> grid_;
  std::vector<Row> scrolled_off_;
  std::string pending_;
  std::optional<std::string> fault_;
  int row_ = 1;
  // Past the last column after a glyph written there: autowrap is off, the next glyph would
  // land outside the model's 80 columns.
  int column_ = 1;
  bool autowrap_ = true;
  int foreground_ = kNoColour;
  bool black_background_ = false;
  std::uint64_t bells_ = 0;
};

}  // namespace kovre::testing
