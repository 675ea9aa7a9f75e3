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

// Raw input while it lives: no line editing, no echo, and Ctrl-C read as a key rather than
// taken by the system, so that it answers the prompt. The console's own mode comes back
// however the wait ends.
class RawInputMode {
 public:
  RawInputMode() : active_(GetConsoleMode(input(), &saved_) != 0) {
    if (active_) SetConsoleMode(input(), 0);
  }
  RawInputMode(const RawInputMode&) = delete;
  RawInputMode& operator=(const RawInputMode&) = delete;
  ~RawInputMode() {
    if (active_) SetConsoleMode(input(), saved_);
  }

 private:
  DWORD saved_ = 0;
  bool active_;
};

// Shift, Ctrl and Alt pressed alone are not keystrokes.
bool is_keystroke(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
  return key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU;
}

}  // namespace

bool ConsoleKeyboard::interactive() const {
  return is_console(input()) && is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

void ConsoleKeyboard::pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void ConsoleKeyboard::discard_pending() { FlushConsoleInputBuffer(input()); }

// An interrupt (Ctrl-Break, or Ctrl-C where the console still treats it as a signal) ends
// the wait with Interrupted. Mouse, focus and size events are not keys; a failed read ends
// the wait.
void ConsoleKeyboard::wait_key() {
  const RawInputMode mode;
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
