#include "host/posix/terminal_keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "host/interrupt.h"
#include "host/posix/input_wait.h"

namespace kovre::host {

bool TerminalKeyboard::interactive() const {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

// Signal keys are read as keys too, so Ctrl-C answers the prompt instead of killing the
// process with the echo still off.
void TerminalKeyboard::take_single_keys() {
  termios current{};
  if (tcgetattr(STDIN_FILENO, &current) != 0) return;
  saved_ = current;
  current.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  current.c_cc[VMIN] = 1;
  current.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &current);
}

void TerminalKeyboard::give_back_modes() {
  if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, &*saved_);
  saved_.reset();
}

void TerminalKeyboard::pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void TerminalKeyboard::discard_pending() { tcflush(STDIN_FILENO, TCIFLUSH); }

// An interrupt from outside (SIGTERM, SIGHUP, or SIGINT sent by kill) ends the wait with
// Interrupted, the terminal's modes back as it unwinds. Any other signal does not count as a
// key; end of input or an error ends the wait.
void TerminalKeyboard::wait_key() {
  char key;
  do {
    wait_for_input(STDIN_FILENO);
  } while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR);
}

}  // namespace kovre::host
