#include "entry/fatal_ending.h"

#include <chrono>
#include <string>
#include <string_view>

#include "failure/report.h"
#include "host/interrupt.h"

namespace kovre::entry {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// 8Ah is è.
constexpr std::string_view kPrompt = "Appuyez sur une touche pour retourner au syst\x8Ame";
// Long enough that a key already down when the report appears does not answer the prompt.
constexpr std::chrono::milliseconds kPromptPause{500};

}  // namespace

int end_with_report(const failure::FatalError& error, console::Console& console,
                    host::Keyboard& keyboard) {
  console.finish();
  console::Display& display = console.display();
  display.write_through(failure::compose_report(error));
  if (keyboard.interactive()) {
    display.write_through(std::string(kLineEnd).append(kPrompt));
    keyboard.pause(kPromptPause);
    keyboard.discard_pending();
    try {
      keyboard.wait_key();
    } catch (const host::Interrupted&) {
      // The shell's prompt then starts on a line of its own, as after a key.
      display.write_through(kLineEnd);
      throw;
    }
    keyboard.discard_pending();
    display.write_through(kLineEnd);
  }
  return failure::kFatalExitStatus;
}

}  // namespace kovre::entry
