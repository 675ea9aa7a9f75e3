/*
 * Builds the fatal report as one string: message text, module name padded to a fixed width, then
 * the site's two 16-bit halves in hex.
 */
#include "failure/report.h"

#include <cstdint>
#include <string_view>

#include "failure/messages.h"

namespace kovre::failure {
namespace {

constexpr std::string_view kModuleName = "KOVRE";
constexpr std::size_t kModuleNameWidth = 8;
// Keeps the unsigned subtraction that sizes the padding from wrapping round.
static_assert(kModuleName.size() <= kModuleNameWidth);
constexpr std::string_view kLineEnd = "\r\n";

// Takes four bits at a time from the top, keeping leading zeros: 0x0016 gives "0016".
void append_hex4(std::string& out, std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string address_of(Site site) {
  const Location location = location_of(site);
  std::string address;
  append_hex4(address, location.segment);
  address += ':';
  append_hex4(address, location.offset);
  return address;
}

std::string compose_report(const FatalError& error) {
  std::string report(kLineEnd);
  report += message_for(error.number);
  report += " dans module ";
  report += kModuleName;
  // Three spaces after the five letters of KOVRE.
  report.append(kModuleNameWidth - kModuleName.size(), ' ');
  report += " \x85 l'adresse ";  // 85h is à.
  report += address_of(error.site);
  report += kLineEnd;
  return report;
}

}  // namespace kovre::failure
