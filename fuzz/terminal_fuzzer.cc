// Draws arbitrary screens and reads the drawing back through a terminal that knows only what
// the display sends, so no byte of a cell can reach it as a control: any control byte or
// sequence it does not know is a fault. After each drawing it must show the model exactly:
// every cell's glyph and colour, the cursor, the rows gone into its scrollback, the bells.
// The script runs on the screen alone, the terminal display made to draw at each pause; on
// the console with the terminal display, whose clock each pause moves on by a frame; and with
// the plain display.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/frame_pacing.h"
#include "console/glyphs.h"
#include "console/plain_display.h"
#include "console/screen.h"
#include "console_script.h"
#include "drawn_terminal.h"
#include "expect.h"
#include "fuzz_bytes.h"
#include "noted_scroll.h"
#include "string_output.h"
#include "terminal_interpreter.h"

namespace kovre::fuzz {
namespace {

using console::Row;
using console::Screen;
using testing::DrawnTerminal;
using testing::NotedScroll;
using testing::StringOutput;
using testing::TerminalInterpreter;

// The rows that scrolled off the model since the terminal was last compared with it.
using ScrolledRows = std::vector<Row>;

void expect_taken(const TerminalInterpreter& terminal) {
  if (terminal.fault()) expect(false, "the terminal takes every byte sent: " + *terminal.fault());
}

void expect_shows(TerminalInterpreter& terminal, const Screen& screen, ScrolledRows& scrolled) {
  expect_taken(terminal);
  expect(terminal.idle(), "no sequence left half sent");
  for (int number = 1; number <= screen.rows(); ++number) {
    expect(terminal.shows(number, screen.row(number)), "the terminal shows each row of the model");
  }
  // Just past column 80 the model's cursor shows on column 80.
  expect(terminal.cursor_row() == screen.cursor_row() &&
             terminal.cursor_column() == std::min(screen.cursor_column(), console::kColumns),
         "the terminal's cursor where the model's is");
  // Of many rows, the last ones the display keeps.
  const std::size_t kept = std::min(scrolled.size(), console::kScrollbackRows);
  const std::vector<TerminalInterpreter::Row> gone = terminal.take_scrolled_off();
  expect(gone.size() == kept, "as many rows into the scrollback as scrolled off, up to the cap");
  for (std::size_t i = 0; i < gone.size(); ++i) {
    expect(TerminalInterpreter::same(gone[i], scrolled[scrolled.size() - kept + i]),
           "the scrollback holds the last rows that scrolled off, in order");
  }
  scrolled.clear();
}

void expect_restored(const TerminalInterpreter& terminal) {
  expect_taken(terminal);
  expect(terminal.autowrap() && terminal.own_colours(),
         "the terminal's own colours and autowrap back at the end");
}

void run_on_screen(int rows, FuzzBytes bytes) {
  Screen screen(rows);
  DrawnTerminal drawn(rows);
  TerminalInterpreter terminal(rows);
  NotedScroll scroll(drawn.display);
  screen.set_scroll_observer(&scroll);
  while (!bytes.empty()) {
    const Step step = next_step(bytes);
    apply(step, screen);
    if (step.kind != Step::Kind::kPause) continue;
    drawn.draw(screen);
    drawn.feed(terminal);
    expect_shows(terminal, screen, scroll.scrolled);
  }
  drawn.draw(screen);
  drawn.feed(terminal);
  expect_shows(terminal, screen, scroll.scrolled);
  drawn.display.finish(screen);
  drawn.feed(terminal);
  expect_restored(terminal);
  expect(terminal.bells() == 0, "no bell without a beep");
}

// A terminal of another size than the screen, with or without colours: it shows the rows that
// end at the cursor's row (all of them when it is tall enough, and blank rows below them),
// each cut at its edge, and without colours never an SGR sequence. Its scrollback is not
// compared: a shorter terminal never shows the rows that leave the screen.
void run_on_other_terminal(int rows, FuzzBytes bytes) {
  constexpr int kMostColumns = 120;
  const int terminal_rows = 1 + bytes.byte() % (rows + 4);
  const console::TerminalSize size{terminal_rows, 1 + bytes.byte() % kMostColumns};
  const bool with_colours = bytes.byte() % 2 == 0;
  const int shown_rows = std::min(size.rows, rows);
  const int shown_columns = std::min(size.columns, console::kColumns);
  Screen screen(rows);
  DrawnTerminal drawn(rows, size, {},
                      with_colours ? console::Colours::kShown : console::Colours::kNone);
  TerminalInterpreter terminal(size.rows, shown_columns);
  screen.set_scroll_observer(&drawn.display);
  const auto expect_window = [&] {
    expect_taken(terminal);
    expect(terminal.idle(), "no sequence left half sent");
    const int first = std::clamp(screen.cursor_row() - shown_rows, 0, rows - shown_rows);
    for (int number = 1; number <= shown_rows; ++number) {
      expect(terminal.shows_cut(number, screen.row(first + number), with_colours),
             "the terminal shows the rows up to the cursor's, cut at its edge");
    }
    for (int number = shown_rows + 1; number <= size.rows; ++number) {
      expect(terminal.shows_cut(number, Row{}, with_colours),
             "the rows below the screen's on a taller terminal stay blank");
    }
    expect(terminal.cursor_row() == screen.cursor_row() - first &&
               terminal.cursor_column() == std::min(screen.cursor_column(), shown_columns),
           "the terminal's cursor where the model's is, within the terminal");
    terminal.take_scrolled_off();
  };
  while (!bytes.empty()) {
    const Step step = next_step(bytes);
    apply(step, screen);
    if (step.kind != Step::Kind::kPause) continue;
    drawn.draw(screen);
    drawn.feed(terminal);
    expect(with_colours || terminal.own_colours(), "no colour set without colours");
    expect_window();
  }
  drawn.draw(screen);
  drawn.feed(terminal);
  expect_window();
  drawn.display.finish(screen);
  drawn.feed(terminal);
  expect_restored(terminal);
}

// Passes everything on to a display, noting the rows that scroll off, and whether a row a line
// end had left was written to again (the cursor back on it, or the screen cleared).
class NotingDisplay final : public console::Display {
 public:
  explicit NotingDisplay(console::Display& display) : display_(display) {}
  void row_scrolled_off(const Row& row) override {
    scrolled.push_back(row);
    if (rows_left_ > 0) --rows_left_;
    display_.row_scrolled_off(row);
  }
  void changed(const Screen& screen) override {
    if (screen.cursor_row() <= rows_left_) left_row_rewritten = true;
    display_.changed(screen);
  }
  void line_ended(const Screen& screen) override {
    rows_left_ = std::max(rows_left_, screen.cursor_row() - 1);
    display_.line_ended(screen);
  }
  void cleared(const Screen& screen) override {
    left_row_rewritten = left_row_rewritten || rows_left_ > 0;
    rows_left_ = 0;
    display_.cleared(screen);
  }
  void beep(const Screen& screen) override { display_.beep(screen); }
  void finish(const Screen& screen) override { display_.finish(screen); }
  void write_through(std::string_view text) override { display_.write_through(text); }
  ScrolledRows scrolled;
  bool left_row_rewritten = false;

 private:
  console::Display& display_;
  int rows_left_ = 0;
};

using Clock = std::chrono::steady_clock;

void run_on_console(const Step& step, console::Console& console, Clock::time_point& now) {
  switch (step.kind) {
    case Step::Kind::kClear: console.clear(); break;
    case Step::Kind::kSetColour: console.set_colour(step.colour); break;
    case Step::Kind::kWrite: console.write(step.text); break;
    case Step::Kind::kLineEnd: console.write_line(""); break;
    case Step::Kind::kMoveTo: console.move_to(step.row, step.column); break;
    case Step::Kind::kBeep: console.beep(); break;
    case Step::Kind::kPause: now += console::FramePacing::kFrameInterval; break;
    case Step::Kind::kCount: break;
  }
}

void run_on_display(int rows, FuzzBytes bytes) {
  DrawnTerminal drawn(rows);
  NotingDisplay noting(drawn.display);
  Screen screen(rows);
  console::Console console(screen, noting);
  TerminalInterpreter terminal(rows);
  std::uint64_t beeps = 0;
  while (!bytes.empty()) {
    const Step step = next_step(bytes);
    run_on_console(step, console, drawn.now);
    if (step.kind == Step::Kind::kBeep) ++beeps;
    drawn.feed(terminal);
    // The screen is drawn before each bell.
    if (step.kind == Step::Kind::kBeep) {
      expect_shows(terminal, screen, noting.scrolled);
      expect(terminal.bells() == beeps, "one bell per beep");
    }
  }
  console.finish();
  drawn.feed(terminal);
  expect_shows(terminal, screen, noting.scrolled);
  expect_restored(terminal);
  expect(terminal.bells() == beeps, "one bell per beep");
}

bool blank(const console::Cell& cell) { return cell.byte == ' ' || cell.byte == 0; }

// A row as the plain display writes it: its glyphs up to the last that is not blank, and LF.
std::string plain_line(const Row& row) {
  const auto end = std::find_if_not(row.rbegin(), row.rend(), blank).base();
  std::string line;
  for (auto cell = row.begin(); cell != end; ++cell) line += console::glyph(cell->byte);
  return line + '\n';
}

// Where no terminal is, output may still reach one (through a pipe to a pager, say): it must
// hold no control byte but LF, no C1 control in UTF-8, and, as long as no row a line end left
// is written to again (the program never does; a log cannot take a line back), be the rows
// that scrolled off, then the screen down to its last row that is not blank.
void run_on_plain_display(int rows, FuzzBytes bytes) {
  Clock::time_point now;
  StringOutput output;
  console::PlainDisplay display(output);
  NotingDisplay noting(display);
  Screen screen(rows);
  console::Console console(screen, noting);
  while (!bytes.empty()) run_on_console(next_step(bytes), console, now);
  console.finish();
  std::string expected;
  for (const Row& row : noting.scrolled) expected += plain_line(row);
  int last = screen.rows();
  while (last > 0 && std::all_of(screen.row(last).begin(), screen.row(last).end(), blank)) --last;
  for (int number = 1; number <= last; ++number) expected += plain_line(screen.row(number));
  expect(noting.left_row_rewritten || output.text == expected,
         "the plain display writes the rows scrolled off, then the screen");
  for (std::size_t i = 0; i < output.text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output.text[i]);
    const auto next =
        i + 1 < output.text.size() ? static_cast<unsigned char>(output.text[i + 1]) : 0;
    expect((byte >= 0x20 || byte == '\n') && byte != 0x7F, "no control byte in plain output");
    expect(byte != 0xC2 || next < 0x80 || next >= 0xA0, "no C1 control in plain output");
  }
}

}  // namespace
}  // namespace kovre::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovre::fuzz;
  constexpr int kMostRows = 40;
  FuzzBytes bytes(data, size);
  const int rows = 1 + bytes.byte() % kMostRows;
  run_on_screen(rows, bytes);
  run_on_other_terminal(rows, bytes);
  run_on_display(rows, bytes);
  run_on_plain_display(rows, bytes);
  return 0;
}
