// How a run ends after a numbered error: the final screen, the report, and the key prompt when
// someone sits at the console.
#pragma once

#include <string_view>

#include "console/console.h"
#include "failure/fatal_error.h"
#include "host/keyboard.h"

namespace kovre::entry {

// The line that asks for a key, in code page 850 (8Ah is è).
inline constexpr std::string_view kKeyPrompt =
    "Appuyez sur une touche pour retourner au syst\x8A" "me";

// Shows the final screen, then the report and, at an interactive console, waits for a key.
// Returns the exit status, 255. An interrupt during the wait propagates as host::Interrupted.
int end_with_report(const failure::FatalError& error, console::Console& console,
                    host::Keyboard& keyboard);

}  // namespace kovre::entry
