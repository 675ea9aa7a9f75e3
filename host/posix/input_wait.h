// Waiting for input in a way that no interrupt can slip past.
#pragma once

namespace kovre::host {

// Waits until there is input to read from the descriptor (or it is at its end), and throws
// Interrupted when an interrupt comes first. One that comes just before the wait is not
// missed: the signals are held back from the check until the wait itself.
void wait_for_input(int descriptor);

}  // namespace kovre::host
