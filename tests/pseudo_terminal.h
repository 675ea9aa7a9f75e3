// A pseudo-terminal of the test's own. The program gets its terminal end as standard output;
// the test holds the other end and reads nothing from it, so the terminal soon takes no more
// (as one stopped with Ctrl-S), or closes it, so the terminal hangs up.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kovre::testing {

class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns) {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) return;
    const char* name = ::ptsname(controller_);
    if (name == nullptr) return;
    terminal_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0,
                       0};
    if (terminal_ >= 0) ::ioctl(terminal_, TIOCSWINSZ, &size);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal() {
    hang_up();
    if (terminal_ >= 0) ::close(terminal_);
  }

  bool opened() const { return controller_ >= 0 && terminal_ >= 0; }
  int terminal() const { return terminal_; }

  // Closes the test's end: every later call on the terminal end fails with EIO.
  void hang_up() {
    if (controller_ >= 0) ::close(controller_);
    controller_ = -1;
  }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

}  // namespace kovre::testing
