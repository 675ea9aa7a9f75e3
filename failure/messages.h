// The French message text of each error number.
#pragma once

#include <string_view>

#include "failure/error_number.h"

namespace kovre::failure {

// Returns the message as code page 850 bytes. A number without a message of its own gets the
// text of 255.
std::string_view message_for(ErrorNumber number);

}  // namespace kovre::failure
