// Standard output as the console's device: whether it is a terminal, how many rows it has,
// and a buffered writer that outlives the terminal going away.
#pragma once

#include <string>
#include <string_view>

#include "console/output.h"

namespace kovre::host {

bool stdout_is_terminal();
// Returns the terminal's rows, or `fallback` when it reports none.
int terminal_rows(int fallback);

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
