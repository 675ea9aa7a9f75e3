/*
 * Parses a name from left to right: a drive letter comes off first, a leading separator is noted,
 * and one loop cuts the rest into components, with the first fault ending the parse as an error.
 */
#include "host/dos_name.h"

#include <utility>

namespace kovre::host {
namespace {

namespace error = failure::error;

constexpr std::string_view kForbiddenBytes = "\"|+,;<=>[]:";

bool is_separator(char byte) { return byte == '\\' || byte == '/'; }

bool is_letter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

bool is_forbidden(char byte) {
  // Unsigned, because where char is signed a code page 850 letter from 0x80 up would compare as
  // below 0x20.
  const auto value = static_cast<unsigned char>(byte);
  return value < 0x20 || value == 0x7F || kForbiddenBytes.find(byte) != std::string_view::npos;
}

}  // namespace

failure::Outcome<DosName> parse_dos_name(std::string_view name, DriveLetters drives) {
  if (name.empty()) return {.error = error::kBadFileName};
  DosName parsed;
  if (name.size() >= 2 && is_letter(name[0]) && name[1] == ':') {
    if (drives == DriveLetters::kRefused) return {.error = error::kDeviceUnavailable};
    parsed.drive = name[0];
    name.remove_prefix(2);
  }
  parsed.from_root = !name.empty() && is_separator(name.front());
  std::string component;
  // The step at name.size() closes the last component too: "A:\B/C" gives drive A and components B
  // and C, while "\" or "A:" alone fails there.
  for (std::size_t at = parsed.from_root ? 1 : 0; at <= name.size(); ++at) {
    if (at == name.size() || is_separator(name[at])) {
      // Two separators in a row, or one at the end, leave a component without a name.
      if (component.empty()) return {.error = error::kBadFileName};
      parsed.components.push_back(std::move(component));
      component.clear();
    } else if (is_forbidden(name[at])) {
      return {.error = error::kBadFileName};
    } else {
      component.push_back(name[at]);
    }
  }
  return {.value = std::move(parsed)};
}

}  // namespace kovre::host
