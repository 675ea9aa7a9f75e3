/*
 * Turns screen changes into terminal output: the renderer appends bytes to pending_, and send()
 * writes, flushes and empties it. Pacing may put off the drawing of a change, while a bell and the
 * end draw at once. Rows that scroll off wait in the renderer for the next drawing.
 */
#include "console/terminal_display.h"

#include "console/glyphs.h"

namespace kovre::console {

TerminalDisplay::TerminalDisplay(Output& output, int rows, Clock clock, TerminalSetup setup)
    : output_(output),
      renderer_(rows, setup.colours),
      pacing_(std::move(clock)),
      check_(std::move(setup.check)) {
  if (setup.size) renderer_.resize(*setup.size);
}

void TerminalDisplay::row_scrolled_off(const Row& row) { renderer_.scroll_off(row); }

void TerminalDisplay::changed(const Screen& screen) {
  if (pacing_.draw_after_write()) draw(screen);
}

std::uint64_t TerminalDisplay::writes_unlooked() const { return pacing_.writes_unlooked(); }

void TerminalDisplay::changed_by(const Screen& screen, std::uint64_t) {
  if (pacing_.draw_after_run()) draw(screen);
}

void TerminalDisplay::beep(const Screen& screen) {
  draw(screen);
  output_.write("\a");
  output_.flush();
}

void TerminalDisplay::finish(const Screen& screen) {
  check_terminal();
  renderer_.draw(pending_, screen);
  // Must follow the draw, which can set colours and turn autowrap off again.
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
  send();
  pacing_.drawn();
}

void TerminalDisplay::check_terminal() {
  if (!check_) return;
  // Even an unchanged size makes the next draw clear and repaint everything, so resize() is called
  // only when the check returns one.
  if (const std::optional<TerminalSize> size = check_()) renderer_.resize(*size);
}

void TerminalDisplay::send() {
  output_.write(pending_);
  output_.flush();
  // The renderer only appends, so bytes left here would go out again with the next drawing.
  pending_.clear();
}

}  // namespace kovre::console
