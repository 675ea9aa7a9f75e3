// The ten lines the run starts with: the title, the logo, an empty line.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kovre::run {

inline constexpr std::size_t kBannerLines = 10;

// Returns the banner as code page 850 bytes, one string a line, without line ends.
const std::array<std::string, kBannerLines>& banner();

}  // namespace kovre::run
