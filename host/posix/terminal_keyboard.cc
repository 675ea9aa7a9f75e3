#include "host/posix/terminal_keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "host/interrupt.h"
#include "host/posix/input_wait.h"

namespace kovre::host {
namespace {

// Single keys without echo while it lives; the terminal's own settings come back however
// the wait ends. Signal keys are read as keys too, so Ctrl-C answers the prompt instead of
// killing the process with the echo still off.
class SingleKeyMode {
 public:
  SingleKeyMode() : active_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    termios single_key = saved_;
    single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    single_key.c_cc[VMIN] = 1;
    single_key.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &single_key);
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;
  ~SingleKeyMode() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }

 private:
  termios saved_{};
  bool active_;
};

}  // namespace

bool TerminalKeyboard::interactive() const {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

void TerminalKeyboard::pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void TerminalKeyboard::discard_pending() { tcflush(STDIN_FILENO, TCIFLUSH); }

// An interrupt from outside (SIGTERM, SIGHUP, or SIGINT sent by kill) ends the wait with
// Interrupted, the terminal's modes back as it unwinds. Any other signal does not count as a
// key; end of input or an error ends the wait.
void TerminalKeyboard::wait_key() {
  const SingleKeyMode mode;
  char key;
  do {
    wait_for_input(STDIN_FILENO);
  } while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR);
}

}  // namespace kovre::host
