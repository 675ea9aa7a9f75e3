#include "host/posix/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

namespace kovre::host {
namespace {

std::array<char, 64> give_back_bytes;
std::size_t give_back_size = 0;
// Lock-free, so a handler may set it and the run take it in one step.
std::atomic<bool> changed = false;
static_assert(std::atomic<bool>::is_always_lock_free);

void note_change(int) { changed = true; }

// Only calls that are safe in a handler. The stop itself is the default action of SIGTSTP
// (so the shell reports the job as stopped, and a process group the shell has left is not
// stopped at all); it is taken with the handler put back right after.
void give_back_and_stop(int) {
  const int saved_errno = errno;
  for (std::size_t written = 0; written < give_back_size;) {
    const ssize_t count =
        ::write(STDOUT_FILENO, give_back_bytes.data() + written, give_back_size - written);
    if (count <= 0 && errno != EINTR) break;
    if (count > 0) written += static_cast<std::size_t>(count);
  }
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t only_stop;
  sigemptyset(&only_stop);
  sigaddset(&only_stop, SIGTSTP);
  sigset_t saved_mask;
  raise(SIGTSTP);
  // Blocked while this handler runs: unblocking it delivers it, and the process stops here.
  sigprocmask(SIG_UNBLOCK, &only_stop, &saved_mask);
  sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  changed = true;
  errno = saved_errno;
}

void install(int signal, void (*handler)(int)) {
  struct sigaction inherited {};
  if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  // The run does not notice these: the calls they come in the middle of go on.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void install_terminal_signal_handlers(std::string_view give_back) {
  give_back_size = std::min(give_back.size(), give_back_bytes.size());
  std::copy_n(give_back.data(), give_back_size, give_back_bytes.data());
  install(SIGTSTP, give_back_and_stop);
  install(SIGCONT, note_change);
  install(SIGWINCH, note_change);
}

bool terminal_changed() { return changed.exchange(false); }

}  // namespace kovre::host
