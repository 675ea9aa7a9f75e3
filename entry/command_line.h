// The command line. A run takes no arguments; --help (-h, /? on Windows) and --version answer
// and end without drawing the screen or touching a file, and anything else is refused the same
// way, so a curious or mistaken call never rotates the path list.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/arguments.h"

namespace kovre::entry {

// As command-line tools report a call they cannot make sense of.
inline constexpr int kUsageErrorStatus = 2;
// Standard output could not take the answer (a full disk, say).
inline constexpr int kAnswerNotWrittenStatus = 1;
// What standard error is told then.
inline constexpr std::string_view kAnswerNotWrittenLine =
    "kovre: cannot write to standard output\n";

// What the program says instead of running, and the status it then ends with.
struct Answer {
  std::string to_output;
  std::string to_error;
  int status = 0;
};

// The answer to the arguments (those after the program's name); nullopt when there are none
// and the run goes ahead. The first argument decides; the usage text follows the host's
// conventions.
std::optional<Answer> answer_arguments(std::span<const std::string> arguments,
                                       host::UsageConventions conventions);

// Writes the answer out and returns the status the process ends with.
int deliver(const Answer& answer);

}  // namespace kovre::entry
