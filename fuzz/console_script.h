// A fuzz input read as a script of console operations: clears, colours, writes, line ends,
// cursor moves, beeps, and pauses (the moments a display may draw). Every input is a script.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "fuzz_bytes.h"

namespace kovre::fuzz {

struct Step {
  enum class Kind { kClear, kSetColour, kWrite, kLineEnd, kMoveTo, kBeep, kPause, kCount };
  Kind kind = Kind::kPause;
  // kSetColour: any byte, of which the screen keeps the low four bits.
  console::Colour colour = 0;
  // kWrite: the item.
  std::string_view text;
  // kMoveTo: anywhere on or off the screen.
  int row = 0;
  int column = 0;
};

// -128 to 127, and the ends of int in place of the ends of that range.
inline int coordinate(std::uint8_t byte) {
  const auto value = static_cast<std::int8_t>(byte);
  if (value == INT8_MAX) return INT_MAX;
  if (value == INT8_MIN) return INT_MIN;
  return value;
}

inline Step next_step(FuzzBytes& bytes) {
  constexpr int kKinds = static_cast<int>(Step::Kind::kCount);
  Step step;
  step.kind = static_cast<Step::Kind>(bytes.byte() % kKinds);
  if (step.kind == Step::Kind::kSetColour) step.colour = bytes.byte();
  if (step.kind == Step::Kind::kWrite) step.text = bytes.take(bytes.byte());
  if (step.kind == Step::Kind::kMoveTo) {
    step.row = coordinate(bytes.byte());
    step.column = coordinate(bytes.byte());
  }
  return step;
}

// A beep and a pause do nothing to the screen.
inline void apply(const Step& step, console::Screen& screen) {
  switch (step.kind) {
    case Step::Kind::kClear: screen.clear(); break;
    case Step::Kind::kSetColour: screen.set_colour(step.colour); break;
    case Step::Kind::kWrite: screen.write(step.text); break;
    case Step::Kind::kLineEnd: screen.line_end(); break;
    case Step::Kind::kMoveTo: screen.move_to(step.row, step.column); break;
    case Step::Kind::kBeep:
    case Step::Kind::kPause:
    case Step::Kind::kCount: break;
  }
}

}  // namespace kovre::fuzz
