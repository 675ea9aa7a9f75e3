// The built program run with arguments and an environment of the test's choosing, standard
// output on a pseudo-terminal of its own in raw mode (so the bytes read from it are exactly
// the bytes the program wrote) and standard error on a pipe: every byte of both, and how it
// ended.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_run.h"

namespace kovre::testing {

struct TerminalRun {
  std::vector<std::string> arguments;
  EnvironmentChanges environment;
  int rows = 25;
  int columns = 80;
};

struct TerminalEnding {
  Exit exit;
  std::string terminal;
  std::string error;
};

namespace detail {

// Appends what the descriptor has to `to`; false once it is at its end (EIO for a terminal
// whose other end is closed).
inline bool drain(int descriptor, std::string& to) {
  char buffer[4096];
  const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
  if (count > 0) to.append(buffer, static_cast<std::size_t>(count));
  return count > 0 || (count < 0 && errno == EINTR);
}

}  // namespace detail

// Runs the program to its end in `directory`, standard input from /dev/null.
inline TerminalEnding run_on_terminal(const std::filesystem::path& directory,
                                      const TerminalRun& run) {
  TerminalEnding ending;
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(controller, 0);
  ::grantpt(controller);
  ::unlockpt(controller);
  const int terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(terminal, 0);
  termios modes{};
  ::tcgetattr(terminal, &modes);
  ::cfmakeraw(&modes);
  ::tcsetattr(terminal, TCSANOW, &modes);
  const winsize size{static_cast<unsigned short>(run.rows),
                     static_cast<unsigned short>(run.columns), 0, 0};
  ::ioctl(terminal, TIOCSWINSZ, &size);
  int error_pipe[2];
  EXPECT_EQ(::pipe2(error_pipe, O_CLOEXEC), 0);

  std::vector<std::string> arguments = kovre_command();
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> variables = program_environment(run.environment);
  const std::vector<char*> argv = pointers_to(arguments);
  const std::vector<char*> envp = pointers_to(variables);
  const std::string folder = directory.string();

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(input, STDIN_FILENO);
    ::dup2(terminal, STDOUT_FILENO);
    ::dup2(error_pipe[1], STDERR_FILENO);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  EXPECT_GT(pid, 0) << "fork failed";
  // Only the child holds the terminal and the pipe's writing end now, so both read as ended
  // once it has gone.
  ::close(terminal);
  ::close(error_pipe[1]);
  pollfd ends[] = {{controller, POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
  std::string* into[] = {&ending.terminal, &ending.error};
  int open_ends = 2;
  while (open_ends > 0 && ::poll(ends, 2, 10'000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      if (!detail::drain(ends[i].fd, *into[i])) {
        ends[i].fd = -1;
        --open_ends;
      }
    }
  }
  ::close(controller);
  ::close(error_pipe[0]);
  int status = 0;
  if (pid > 0) {
    if (open_ends > 0) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ending.exit = WIFEXITED(status) ? exited(WEXITSTATUS(status)) : killed_by(WTERMSIG(status));
  }
  return ending;
}

}  // namespace kovre::testing
