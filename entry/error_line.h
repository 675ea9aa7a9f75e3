// The one line a run that does not end 0 writes on standard error, so that a nightly job's
// mail or a script sees what failed even where the screen went to a log. Where standard
// error shows the screen (a terminal, or the file the screen goes to), it writes nothing: the
// screen says it all there, and stays as it is.
#pragma once

#include <string_view>

namespace kovre::entry {

class ErrorLine {
 public:
  // `wanted`: standard error is somewhere of its own.
  explicit ErrorLine(bool wanted) : wanted_(wanted) {}

  // Writes the line (code page 850 bytes, each shown by its glyph in UTF-8) and its line end,
  // once a run: the first failure is the one the run ends with.
  void tell(std::string_view line);

 private:
  bool wanted_;
  bool told_ = false;
};

}  // namespace kovre::entry
