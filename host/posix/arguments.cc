#include "host/arguments.h"

namespace kovre::host {

const UsageConventions kUsageConventions = UsageConventions::kPosix;

// The program's own name, argv[0], is not an argument (and may be missing).
std::vector<std::string> arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace kovre::host
