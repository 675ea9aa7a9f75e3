// Shows the screen where no terminal is (a file, a pipe): as the lines of text a user would
// have seen, in UTF-8, trailing blanks removed, each ended by the host's line end. A row goes
// out as soon as it is done with: when a line end leaves it (so a log read during the run, or
// after it was killed, shows how far it got) or, if not out by then, when it scrolls off the
// top; the rows not out yet go out at the end. Blank rows go out only before a row that is
// not. A row is written once: the program does not write to a row a line end has left. Text
// written after the end (the fatal report) goes on from the cursor's row, as on a terminal.
// No escape sequences and no bell bytes.
#pragma once

#include <string>
#include <string_view>

#include "console/display.h"
#include "console/output.h"

namespace kovre::console {

class PlainDisplay : public Display {
 public:
  // `line_end` ends each line: LF, or CR LF where the host's text files have it.
  explicit PlainDisplay(Output& output, std::string_view line_end = "\n")
      : output_(output), line_end_(line_end) {}

  void row_scrolled_off(const Row& row) override;
  void changed(const Screen&) override {}
  void line_ended(const Screen& screen) override;
  void cleared(const Screen&) override { rows_out_ = 0; }
  // Nothing but a line end and the end show the screen: every write may fold.
  std::uint64_t writes_unlooked() const override { return UINT64_MAX; }
  void beep(const Screen&) override {}
  void finish(const Screen& screen) override;
  void write_through(std::string_view text) override;

 private:
  void write_row(const Row& row);

  Output& output_;
  std::string line_end_;
  std::string line_;
  // How many of the screen's top rows are out already.
  int rows_out_ = 0;
  // Set by finish() for the text that follows: the blank rows between the last row written
  // and the cursor's, or whether the cursor's row was written, line end and all.
  int blank_rows_to_cursor_ = 0;
  bool cursor_row_ended_ = false;
};

}  // namespace kovre::console
