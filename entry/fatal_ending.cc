#include "entry/fatal_ending.h"

#include <chrono>
#include <string>
#include <string_view>

#include "failure/report.h"
#include "host/interrupt.h"

namespace kovre::entry {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Long enough that a key already down when the report appears does not answer the prompt.
constexpr std::chrono::milliseconds kPromptPause{500};

}  // namespace

int end_with_report(const failure::FatalError& error, console::Console& console,
                    host::Keyboard& keyboard) {
  console.finish();
  console::Display& display = console.display();
  if (!keyboard.interactive()) {
    display.write_through(failure::compose_report(error));
    return failure::kFatalExitStatus;
  }
  // Single keys before anything is shown, so that no key typed from here on is echoed after
  // the prompt; those typed before the pause ends are then dropped, so none answers it.
  {
    const host::SingleKeys single_keys(keyboard);
    display.write_through(failure::compose_report(error));
    display.write_through(std::string(kLineEnd).append(kKeyPrompt));
    keyboard.pause(kPromptPause);
    keyboard.discard_pending();
    try {
      keyboard.wait_key();
    } catch (const host::Interrupted&) {
      // The shell's prompt then starts on a line of its own, as after a key.
      display.write_through(kLineEnd);
      throw;
    }
    // What else the key sent (an arrow's escape sequence) does not reach the shell.
    keyboard.discard_pending();
  }
  display.write_through(kLineEnd);
  return failure::kFatalExitStatus;
}

}  // namespace kovre::entry
