/*
 * Wraps the decimal digits in blanks, so 42 gives four characters.
 */
#include "console/number_format.h"

namespace kovre::console {

std::string format_number(std::uint64_t value) { return ' ' + std::to_string(value) + ' '; }

}  // namespace kovre::console
