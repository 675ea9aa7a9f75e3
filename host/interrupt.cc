/*
 * Holds the first interrupt in one lock-free atomic, where 0 means none, and throws it as an
 * exception on request.
 */
#include "host/interrupt.h"

namespace kovre::host::detail {

std::atomic<int> pending_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void note_interrupt(int signal) {
  int none = 0;
  // Succeeds only while the value is still 0: SIGTERM after SIGINT leaves SIGINT.
  pending_signal.compare_exchange_strong(none, signal);
}

void throw_interrupted() { throw Interrupted{pending_signal.load()}; }

}  // namespace kovre::host::detail
