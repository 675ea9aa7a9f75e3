// How a number is written: a blank where a sign would stand, the digits in full, a blank.
#pragma once

#include <cstdint>
#include <string>

namespace kovre::console {

std::string format_number(std::uint64_t value);

}  // namespace kovre::console
