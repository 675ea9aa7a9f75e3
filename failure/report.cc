#include "failure/report.h"

#include <cstdint>
#include <string_view>

#include "failure/messages.h"
#include "host/interrupt.h"

namespace kovre::failure {
namespace {

constexpr std::string_view kModuleName = "KOVRE";
constexpr std::size_t kModuleNameWidth = 8;
static_assert(kModuleName.size() <= kModuleNameWidth);
constexpr std::string_view kLineEnd = "\r\n";
// 8Ah is è.
constexpr std::string_view kPrompt = "Appuyez sur une touche pour retourner au syst\x8Ame";
// Long enough that a key already down when the report appears does not answer the prompt.
constexpr std::chrono::milliseconds kPromptPause{500};

void append_hex4(std::string& out, std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string compose_report(const FatalError& error) {
  const Location location = location_of(error.site);
  std::string report(kLineEnd);
  report += message_for(error.number);
  report += " dans module ";
  report += kModuleName;
  report.append(kModuleNameWidth - kModuleName.size(), ' ');
  report += " \x85 l'adresse ";  // 85h is à.
  append_hex4(report, location.segment);
  report += ':';
  append_hex4(report, location.offset);
  report += kLineEnd;
  return report;
}

int report_fatal(const FatalError& error, console::Console& console, host::Keyboard& keyboard) {
  console.finish();
  console::Display& display = console.display();
  display.write_through(compose_report(error));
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
  return kFatalExitStatus;
}

}  // namespace kovre::failure
