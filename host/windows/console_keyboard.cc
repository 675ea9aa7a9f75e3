#include "host/windows/console_keyboard.h"

#include <windows.h>

#include <thread>

#include "host/interrupt.h"
#include "host/windows/interrupt_event.h"

namespace kovre::host {
namespace {

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }

bool is_console(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

// Shift, Ctrl and Alt pressed alone are not keystrokes.
bool is_keystroke(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
  return key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU;
}

}  // namespace

// Wine's console in a terminal leaves the terminal in line mode with echo until the program
// first waits on its input: until then the terminal itself echoes each key (Ctrl-C as ^C)
// over the screen and holds it back, to hand it over once the wait comes. Waiting at once (for
// no time) makes the console take the keys itself, unechoed, from the start of the run. A
// console of Windows echoes nothing that is not read, and the wait changes nothing there.
ConsoleKeyboard::ConsoleKeyboard() {
  if (is_console(input())) WaitForSingleObject(input(), 0);
}

bool ConsoleKeyboard::interactive() const {
  return is_console(input()) && is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

// Raw input: no line editing, no echo, and Ctrl-C read as a key rather than taken by the
// system, so that it answers the prompt.
void ConsoleKeyboard::take_single_keys() {
  DWORD mode = 0;
  if (GetConsoleMode(input(), &mode) == 0) return;
  saved_ = mode;
  SetConsoleMode(input(), 0);
}

void ConsoleKeyboard::give_back_modes() {
  if (saved_) SetConsoleMode(input(), *saved_);
  saved_.reset();
}

void ConsoleKeyboard::pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void ConsoleKeyboard::discard_pending() { FlushConsoleInputBuffer(input()); }

// An interrupt (Ctrl-Break, or Ctrl-C where the console still treats it as a signal) ends
// the wait with Interrupted. Mouse, focus and size events are not keys; a failed read ends
// the wait.
void ConsoleKeyboard::wait_key() {
  const HANDLE waits[] = {interrupt_event(), input()};
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    throw_if_interrupted();
    if (woken != WAIT_OBJECT_0 + 1) return;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input(), &record, 1, &count) || count == 0) return;
    if (is_keystroke(record)) return;
  }
}

}  // namespace kovre::host
