// The event that the console's control handler sets on Ctrl-C and Ctrl-Break, for a wait
// (the key prompt) that an interrupt must end.
#pragma once

#include <windows.h>

namespace kovre::host {

HANDLE interrupt_event();

}  // namespace kovre::host
