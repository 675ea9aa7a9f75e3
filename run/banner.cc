#include "run/banner.h"

#include <string_view>

namespace kovre::run {
namespace {

// The logo as it reads here: '|' stands for the vertical bar B3h and '#' for the fill ABh,
// the two bytes of code page 850 the logo is drawn with besides plain ASCII.
constexpr std::array<std::string_view, kBannerLines> kDrawing = {
    R"(                 KOVRE v1.O)",
    R"(  ___   ___     _________    ___     ___   _________    _________)",
    R"( |###| /###/   /###___###\  \###\   /###/ |###___###\  |#########|    ____     )",
    R"( |###|/###/   |###/   \###|  \###\ /###/  |###|__|###| |###|         |###\____ )",
    R"( |#######(    |###|   |###|   \###'###/   |#########/  |#######|     |########|)",
    R"( |###|\###\   |###|   |###|    \#####/    |###|\###\   |###|         |########|)",
    R"( |###| \###\  |###\___/###|     \###/     |###| \###\  |#########|   |########|)",
    R"( |___|  \___\  \_________/       \_/      |___|  \___\ |_________|   |________|)",
    R"(===\/ the KOVRE authors \/==============\/==============\/ path list tool \/===)",
    "",
};

constexpr char kBar = '\xB3';
constexpr char kFill = '\xAB';

std::string in_code_page(std::string_view drawn) {
  std::string line(drawn);
  for (char& byte : line) {
    if (byte == '|') byte = kBar;
    if (byte == '#') byte = kFill;
  }
  return line;
}

}  // namespace

const std::array<std::string, kBannerLines>& banner() {
  static const std::array<std::string, kBannerLines> lines = [] {
    std::array<std::string, kBannerLines> translated;
    for (std::size_t i = 0; i < kBannerLines; ++i) translated[i] = in_code_page(kDrawing[i]);
    return translated;
  }();
  return lines;
}

}  // namespace kovre::run
