#include "host/interrupt.h"

#include <windows.h>

#include <chrono>

#include "host/windows/interrupt_event.h"

namespace kovre::host {
namespace {

constexpr std::chrono::seconds kFinishingTime{1};

// Called by the system on a thread of its own. Ctrl-C and Ctrl-Break ask the run to end as
// SIGINT does on other hosts.
BOOL WINAPI note_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      detail::note_interrupt(SIGINT);
      SetEvent(interrupt_event());
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The console is going away, as a terminal does when its window closes: the run goes on
      // without its screen. The process ends when this handler returns, so it never does;
      // the system gives the run a few seconds more to finish before it ends the process.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HANDLE interrupt_event() {
  // Manual reset: once interrupted, every later wait ends at once.
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// Ctrl-C and Ctrl-Break are the only interrupts here, both noted as SIGINT.
std::string_view interrupt_name(int) { return "Ctrl-C"; }

// A process started with Ctrl-C ignored (a new process group) is never told of it, so an
// ignored interrupt stays ignored without a check of its own.
void install_interrupt_handlers() {
  interrupt_event();
  SetConsoleCtrlHandler(note_console_event, TRUE);
}

bool finishing_time_up() {
  static const auto deadline = std::chrono::steady_clock::now() + kFinishingTime;
  return std::chrono::steady_clock::now() >= deadline;
}

}  // namespace kovre::host
