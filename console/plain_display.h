// Shows the screen where no terminal is (a file, a pipe): as the lines of text a user would
// have seen, in UTF-8, trailing blanks removed, each ended by LF. A row goes out when it
// scrolls off the top, and the rows still on the screen go out at the end. Text written after
// the end (the fatal report) goes on from the cursor's row, as on a terminal. No escape
// sequences and no bell bytes.
#pragma once

#include <string>

#include "console/display.h"
#include "console/output.h"

namespace kovre::console {

class PlainDisplay : public Display {
 public:
  explicit PlainDisplay(Output& output) : output_(output) {}

  void row_scrolled_off(const Row& row) override;
  void changed(const Screen&) override {}
  // Nothing but the end shows the screen: every write may fold.
  std::uint64_t writes_unlooked() const override { return UINT64_MAX; }
  void beep(const Screen&) override {}
  void finish(const Screen& screen) override;
  void write_through(std::string_view text) override;

 private:
  void write_row(const Row& row);

  Output& output_;
  std::string line_;
  // Set by finish() for the text that follows: the blank rows between the last row written
  // and the cursor's, or whether the cursor's row was written, line end and all.
  int blank_rows_to_cursor_ = 0;
  bool cursor_row_ended_ = false;
};

}  // namespace kovre::console
