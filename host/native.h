// The seams of the host this program was built for, as the entry point wires them: its file
// system, its keyboard, and the display for a terminal (or console) on standard output.
#pragma once

#include <memory>
#include <optional>

#include "console/display.h"
#include "console/output.h"
#include "host/file_system.h"
#include "host/keyboard.h"

namespace kovre::host {

// Returns the host's file system. Hardware errors fail their calls at once.
std::unique_ptr<FileSystem> make_file_system();
// Returns the keyboard behind standard input.
std::unique_ptr<Keyboard> make_keyboard();
// Returns the paced display of a screen of `rows` rows for standard output, when it is a
// terminal or console of `size` (where it told it), drawn with this host's surface, in colours
// unless NO_COLOR says otherwise. Where the device takes bytes, they go to `output`.
std::unique_ptr<console::Display> make_paced_display(console::Output& output, int rows,
                                                     std::optional<console::TerminalSize> size);

}  // namespace kovre::host
