#include "host/interrupt.h"
#include "host/posix/input_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace kovre::host {
namespace {

struct Interrupt {
  int signal;
  std::string_view name;
};
constexpr Interrupt kInterrupts[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
constexpr timeval kFinishingTime{1, 0};
// The alarm goes on ringing after the time is up, so a write that starts just after it rang
// is ended too.
constexpr timeval kAlarmAgainAfter{0, 100'000};

// Set before the handlers are installed.
volatile std::sig_atomic_t output_is_terminal = 0;

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const Interrupt& interrupt : kInterrupts) sigaddset(&set, interrupt.signal);
  return set;
}

// Whether the SIGHUP comes because the terminal on standard output went away (its window
// closed, the connection dropped). The kernel hangs a terminal up before it sends SIGHUP (to
// the session leader, whose shell passes it on to its jobs), and after a hangup every call on
// the terminal fails with EIO; tcgetattr may be called from a handler. A SIGHUP sent while
// the terminal is still there (kill -HUP), or to a run whose output is not a terminal, is a
// request to stop like SIGINT and SIGTERM.
bool output_terminal_gone() {
  if (output_is_terminal == 0) return false;
  const int saved_errno = errno;
  termios modes;
  const bool gone = tcgetattr(STDOUT_FILENO, &modes) != 0 && errno == EIO;
  errno = saved_errno;
  return gone;
}

// A SIGHUP for a terminal that went away is not an interrupt at all: the conversion goes on
// without its screen, as it does when the output is lost without a signal (a closed pipe),
// and ends as a normal run, so that a run left behind by a closed window still leaves a whole
// path list.
void on_interrupt_signal(int signal) {
  if (signal == SIGHUP && output_terminal_gone()) return;
  detail::note_interrupt(signal);
}

volatile std::sig_atomic_t time_up = 0;

void note_time_up(int) { time_up = 1; }

}  // namespace

std::string_view interrupt_name(int signal) {
  for (const Interrupt& interrupt : kInterrupts) {
    if (interrupt.signal == signal) return interrupt.name;
  }
  return "a signal";
}

void install_interrupt_handlers() {
  output_is_terminal = isatty(STDOUT_FILENO) == 1 ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = on_interrupt_signal;
  action.sa_mask = interrupt_set();
  // No SA_RESTART: a call blocked on the terminal or the keyboard returns with EINTR, so that
  // the interrupt is seen at once.
  action.sa_flags = 0;
  for (const Interrupt& interrupt : kInterrupts) {
    struct sigaction inherited {};
    if (sigaction(interrupt.signal, nullptr, &inherited) == 0 &&
        inherited.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(interrupt.signal, &action, nullptr);
  }
}

bool finishing_time_up() {
  static bool started = false;
  if (!started) {
    started = true;
    struct sigaction action {};
    action.sa_handler = note_time_up;
    // No SA_RESTART, so that the alarm ends a blocked write.
    sigaction(SIGALRM, &action, nullptr);
    const itimerval alarm{kAlarmAgainAfter, kFinishingTime};
    setitimer(ITIMER_REAL, &alarm, nullptr);
  }
  return time_up != 0;
}

void wait_for_input(int descriptor) {
  const sigset_t interrupts = interrupt_set();
  sigset_t saved_mask;
  sigprocmask(SIG_BLOCK, &interrupts, &saved_mask);
  sigset_t wait_mask = saved_mask;
  for (const Interrupt& interrupt : kInterrupts) sigdelset(&wait_mask, interrupt.signal);
  pollfd input{descriptor, POLLIN, 0};
  // Other signals, and a SIGHUP that is not an interrupt, do not end the wait.
  while (pending_interrupt() == 0 && ppoll(&input, 1, nullptr, &wait_mask) < 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  throw_if_interrupted();
}

}  // namespace kovre::host
