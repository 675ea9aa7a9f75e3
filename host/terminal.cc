#include "host/terminal.h"

#include <cstdlib>

namespace kovre::host {

bool colours_wanted() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour == nullptr || *no_colour == '\0';
}

}  // namespace kovre::host
