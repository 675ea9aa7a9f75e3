// Shows the screen in a Windows console with the console's own cell calls: each changed row
// written as cells in the model's colours (the PC attribute is the console attribute), the
// cursor placed, and a row scrolled off by a line feed on the window's last row, so that it
// reaches the scrollback. Escape sequences are not used: consoles that take them (and Wine's)
// do not all count them the same way. The console's code page is never changed.
#pragma once

#include <memory>

#include "console/display.h"
#include "console/terminal_renderer.h"

namespace kovre::host {

// Returns the display for standard output, a console whose window has `rows` rows, with the
// model's colours or, without them, every cell in the console's own attributes.
std::unique_ptr<console::Display> make_console_display(int rows, console::Colours colours);

}  // namespace kovre::host
