#include "entry/error_line.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/glyphs.h"

namespace kovre::entry {

// Glyphs, so that a control byte in a name never reaches a terminal a pipe may end at.
// Standard error is in text mode where the host's lines end in CR LF.
void ErrorLine::tell(std::string_view line) {
  if (!wanted_ || told_) return;
  told_ = true;
  std::string shown;
  for (const char byte : line) shown += console::glyph(static_cast<std::uint8_t>(byte));
  shown += '\n';
  if (std::fwrite(shown.data(), 1, shown.size(), stderr) == shown.size()) std::fflush(stderr);
}

}  // namespace kovre::entry
