// Ctrl-Z and window changes while the screen is drawn on a terminal. On SIGTSTP the terminal
// gets back its own attributes and autowrap before the process stops, as the shell expects to
// find it; after SIGCONT, and after SIGWINCH, the next frame draws the whole screen anew. A
// signal ignored when the process starts stays ignored.
#pragma once

#include <string_view>

namespace kovre::host {

// `give_back` is what restores the terminal (at most 64 bytes), written out on each stop.
void install_terminal_signal_handlers(std::string_view give_back);

// Whether the terminal must be drawn anew because it was resized, or the program was stopped
// and continued, since the last call.
bool terminal_changed();

}  // namespace kovre::host
