// Standard output as the console's device: whether the screen is drawn on it, whether colours
// are wanted, its size, and a buffered writer that outlives the terminal going away.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/output.h"
#include "console/display.h"

namespace kovre::host {

// Returns whether the screen is drawn on standard output: a console on Windows; elsewhere a
// terminal that TERM names as taking escape sequences, since a TERM that is unset, empty or
// "dumb" (an editor's shell buffer, some CI logs) gets plain lines.
bool stdout_shows_the_screen();
// Returns whether standard error is where the screen is drawn: the terminal (the console on
// Windows) or the very file or pipe standard output is, so that a line written there would
// stand in the screen or the log.
bool stderr_shows_the_screen();
// How a line of plain output ends: as in the host's text files.
extern const std::string_view kPlainLineEnd;
// Returns false when NO_COLOR is set to anything but the empty string.
bool colours_wanted();
// Returns the terminal's size, or nullopt when it reports none.
std::optional<console::TerminalSize> terminal_size();

// Writes to standard output. When the reader is gone (a closed pipe, a hung-up terminal)
// writing stops quietly: the screen is lost, the run goes on. Once the run is interrupted,
// output that has not gone out within a second (a terminal stopped with Ctrl-S) is given up
// the same way.
class StdoutOutput : public console::Output {
 public:
  StdoutOutput();
  ~StdoutOutput() override;
  void write(std::string_view bytes) override;
  void flush() override;

 private:
  std::string buffer_;
  bool lost_ = false;
};

}  // namespace kovre::host
