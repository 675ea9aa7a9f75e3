// Draws in a Windows console with the console's own cell calls: rows written as cells in the
// model's colours (the PC attribute is the console attribute), the cursor placed, and rows
// pushed into the scrollback by line feeds on the window's last row. Escape sequences are not
// used: consoles that take them (and Wine's) do not all count them the same way. The console's
// code page is never changed.
#pragma once

#include <memory>

#include "console/display.h"
#include "console/drawing_surface.h"

namespace kovre::host {

// Returns the surface for standard output's console, with the model's colours or, without
// them, every cell in the console's own attributes.
std::unique_ptr<console::DrawingSurface> make_console_surface(console::Colours colours);

}  // namespace kovre::host
