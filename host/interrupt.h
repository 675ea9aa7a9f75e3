// SIGINT, SIGTERM and SIGHUP end the run cleanly instead of killing it. Their handlers only
// note the signal; the run looks at the note between its steps and unwinds with Interrupted,
// so that every file is closed by its owner (writing out what is buffered) and the entry
// point can give the terminal back before the process ends with status 128 plus the signal.
#pragma once

#include <atomic>
#include <csignal>
#include <string_view>

namespace kovre::host {

struct Interrupted {
  int signal;
};

// Returns the exit status for a run ended by the signal, as shells report a process it killed.
constexpr int interrupted_status(int signal) { return 128 + signal; }

// The signal as a user of this host knows it: "SIGINT" here, "Ctrl-C" on a Windows console.
std::string_view interrupt_name(int signal);

// To be called first thing. A signal ignored when the process starts (nohup, a background
// job of a shell without job control) stays ignored.
void install_interrupt_handlers();

namespace detail {
extern std::atomic<int> pending_signal;
// Called by the host's signal handler, or on the thread it runs its console handler on: the
// first interrupt is the one the run ends with. Lock-free, so safe in a signal handler.
void note_interrupt(int signal);
[[noreturn]] void throw_interrupted();
}  // namespace detail

// Returns the signal that asked the run to end, or 0. One load: cheap enough to look at per
// record.
inline int pending_interrupt() { return detail::pending_signal.load(std::memory_order_relaxed); }

inline void throw_if_interrupted() {
  if (pending_interrupt() != 0) [[unlikely]] detail::throw_interrupted();
}

// Once the run is interrupted, the output has a second in all to show the last screen: a
// terminal that takes nothing (stopped with Ctrl-S) must not hold the process. The first call
// starts that second; once it is up, a write blocked on the output returns (with EINTR or a
// short count). Returns whether it is up.
bool finishing_time_up();

}  // namespace kovre::host
