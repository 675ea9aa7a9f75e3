// How a run ends after a numbered error: the one-line report in French, the key prompt when
// someone sits at the console, and exit status 255.
#pragma once

#include <string>

#include "console/console.h"
#include "failure/fatal_error.h"
#include "host/keyboard.h"

namespace kovre::failure {

// Whatever the error number.
inline constexpr int kFatalExitStatus = 255;

// The report as code page 850 bytes, a line end before and after it:
// "<message> dans module KOVRE    à l'adresse 0002:0006".
std::string compose_report(const FatalError& error);

// Shows the final screen and then the report and, at an interactive console, waits for a key.
// Returns the exit status; an interrupt during the wait propagates as host::Interrupted.
int report_fatal(const FatalError& error, console::Console& console, host::Keyboard& keyboard);

}  // namespace kovre::failure
