// The line a numbered error is reported with, in French, and the exit status it ends with.
#pragma once

#include <string>

#include "failure/fatal_error.h"

namespace kovre::failure {

// Whatever the error number.
inline constexpr int kFatalExitStatus = 255;

// Returns the report as code page 850 bytes, with a line end before and after it:
// "<message> dans module KOVRE    à l'adresse 0002:0006".
std::string compose_report(const FatalError& error);

// The site's location as the report shows it: "0004:0007".
std::string address_of(Site site);

}  // namespace kovre::failure
