/*
 * Wraps the text that refusal_text finds and the unchanged name in fixed marks, without a line
 * end.
 */
#include "run/refusals.h"

namespace kovre::run {

std::string refusal_line(Refusal refusal, std::string_view name) {
  const std::string_view text = refusal_text(refusal).text;
  std::string line = "* ERROR: ";
  line += text;
  line += "!!! (";
  line += name;
  line += ")";
  return line;
}

}  // namespace kovre::run
