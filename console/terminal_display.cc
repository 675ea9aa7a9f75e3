#include "console/terminal_display.h"

#include "console/glyphs.h"

namespace kovre::console {
namespace {

// Reading the clock on every change would cost more than the change itself.
constexpr unsigned kChangesPerClockRead = 64;
// Scrolling rows are sent on in pieces of about this size.
constexpr std::size_t kSendThreshold = 64 * 1024;

}  // namespace

TerminalDisplay::TerminalDisplay(Output& output, int rows, Clock clock, TerminalSetup setup)
    : output_(output),
      renderer_(rows, setup.colours),
      clock_(std::move(clock)),
      check_(std::move(setup.check)) {
  if (setup.size) renderer_.resize(*setup.size);
}

void TerminalDisplay::row_scrolled_off(const Row& row) {
  renderer_.scroll_off(pending_, row);
  if (pending_.size() >= kSendThreshold) send();
}

void TerminalDisplay::changed(const Screen& screen) {
  if (!last_draw_) {
    draw(screen);
    return;
  }
  if (++changes_since_clock_ < kChangesPerClockRead) return;
  changes_since_clock_ = 0;
  if (clock_() - *last_draw_ >= kFrameInterval) draw(screen);
}

void TerminalDisplay::beep(const Screen& screen) {
  draw(screen);
  output_.write("\a");
  output_.flush();
}

void TerminalDisplay::finish(const Screen& screen) {
  check_terminal();
  renderer_.draw(pending_, screen);
  renderer_.restore(pending_);
  send();
}

// The terminal's own line ends do the work: CR and LF go out as they are.
void TerminalDisplay::write_through(std::string_view text) {
  std::string out;
  for (char byte : text) {
    if (byte == '\r' || byte == '\n') {
      out += byte;
    } else {
      out += glyph(static_cast<std::uint8_t>(byte));
    }
  }
  output_.write(out);
  output_.flush();
}

void TerminalDisplay::draw(const Screen& screen) {
  check_terminal();
  renderer_.draw(pending_, screen);
  last_draw_ = clock_();
  send();
}

void TerminalDisplay::check_terminal() {
  if (!check_) return;
  if (const std::optional<TerminalSize> size = check_()) renderer_.resize(*size);
}

void TerminalDisplay::send() {
  output_.write(pending_);
  output_.flush();
  pending_.clear();
}

}  // namespace kovre::console
