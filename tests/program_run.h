// The built program run as a child process in a folder of the test's choosing, with standard
// input from /dev/null, standard output where the test says and limits set in the child; how
// it ended as its parent sees it; and a snapshot of a folder, to show what a run changed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cp850/cp850.h"
#include "run/banner.h"
#include "scratch_folder.h"
#include "screen_text.h"

extern char** environ;

namespace kovre::testing {

// The rows of a screen whose last row is the status row in a run with a backup: the banner's
// ten, a line for each check and the backup line. Every status item then scrolls the screen.
inline constexpr int kStatusRowLastRows = 14;

// The banner as the transcript of a redirected run shows it.
inline std::string banner_text() {
  std::string text;
  for (const std::string& line : run::banner()) {
    text += cp850::to_utf8(without_trailing_blanks(line)) + "\n";
  }
  return text;
}

// Limits the program runs under, set in the child before it starts, and where its standard
// error goes: a descriptor of the test's own, or the test's own standard error.
struct Limits {
  std::optional<rlim_t> file_size = std::nullopt;
  std::optional<rlim_t> open_files = std::nullopt;
  std::optional<int> error = std::nullopt;
};

// How a run ended: its exit status, or the signal that killed it.
struct Exit {
  int status = -1;
  int signal = 0;
  bool operator==(const Exit&) const = default;
};

inline Exit exited(int status) { return {status, 0}; }
inline Exit killed_by(int signal) { return {-1, signal}; }

inline void PrintTo(const Exit& exit, std::ostream* out) {
  if (exit.signal != 0) {
    *out << "killed by signal " << exit.signal;
  } else {
    *out << "exit status " << exit.status;
  }
}

// Changes to the environment a run gets: a value to set, or nullopt to unset.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// The environment a run gets: the test's own with TERM=xterm (a test runner started without a
// TERM must not turn every terminal test plain), and the changes on top.
inline std::vector<std::string> program_environment(const EnvironmentChanges& changes = {}) {
  EnvironmentChanges wanted = {{"TERM", "xterm"}};
  for (const auto& [name, value] : changes) wanted[name] = value;
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (!wanted.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
  }
  for (const auto& [name, value] : wanted) {
    if (value) variables.push_back(name + "=" + *value);
  }
  return variables;
}

// The C form of a list of strings, ended by a null pointer; valid while `strings` lives.
inline std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The command line that starts the program: the built program itself, under its emulator in
// a cross build (qemu-user; KOVRE_EMULATOR is empty in a native one), unless a test runs
// another build of it (the Windows one under Wine).
using Command = std::vector<std::string>;
inline Command kovre_command() { return {KOVRE_EMULATOR KOVRE_BINARY}; }

// The same as a shell command line, for a test that starts the program from a shell.
inline std::string kovre_shell_command() {
  std::string line;
  for (const std::string& word : kovre_command()) line += (line.empty() ? "" : " ") + word;
  return line;
}

inline constexpr const char* kStrace = "/usr/bin/strace";

// The program under strace with the options given. A sanitizer build's leak check cannot run
// under a tracer, so the traced run goes without it.
inline Command traced_kovre_command(const std::vector<std::string>& options) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  Command command = {kStrace, "-E",
                     "ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") +
                         (sanitizer != nullptr && *sanitizer != '\0' ? ":" : "") +
                         "detect_leaks=0"};
  command.insert(command.end(), options.begin(), options.end());
  for (const std::string& word : kovre_command()) command.push_back(word);
  return command;
}

// The program as a running child; one still running when this goes is killed and reaped.
class Program {
 public:
  // Starts it in `directory` with standard output to `output`, a descriptor of the test's own
  // (a file, a pipe's end, a terminal), which the test may close once this returns.
  Program(const std::filesystem::path& directory, int output, const Limits& limits = {},
          Command command = kovre_command()) {
    const std::string folder = directory.string();
    std::vector<std::string> variables = program_environment();
    const std::vector<char*> environment = pointers_to(variables);
    const std::vector<char*> arguments = pointers_to(command);
    pid_ = ::fork();
    if (pid_ == 0) exec_kovre(folder, output, limits, arguments.data(), environment.data());
    EXPECT_GT(pid_, 0) << "fork failed";
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (exit_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  pid_t pid() const { return pid_; }
  // Only while it runs: a process id is never -1 or 0 here, nor another's after the end.
  void send(int signal) const {
    if (pid_ > 0 && !exit_) ::kill(pid_, signal);
  }

  Exit wait() {
    while (!exit_ && await(0)) {
    }
    return exit_.value_or(Exit{});
  }

  // Whether it has ended, waiting up to the timeout; a run that hangs fails the test instead
  // of holding it.
  bool ends_within(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exit_ && await(WNOHANG) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return exit_.has_value();
  }

  // Stops it (SIGSTOP) and returns once it is stopped; false when it had ended before.
  bool stop() {
    send(SIGSTOP);
    while (!exit_) {
      if (!await(WUNTRACED)) return false;
      if (WIFSTOPPED(status_)) return true;
    }
    return false;
  }

  void resume() const { send(SIGCONT); }

 private:
  // One change of the child's state; false when there is none to wait for.
  bool await(int options) {
    const pid_t waited = ::waitpid(pid_, &status_, options);
    if (waited < 0) return errno == EINTR;
    if (waited == 0) return true;
    if (WIFEXITED(status_)) exit_ = exited(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) exit_ = killed_by(WTERMSIG(status_));
    return true;
  }

  // In the child: only calls that are safe between fork and exec.
  [[noreturn]] static void exec_kovre(const std::string& directory, int output,
                                      const Limits& limits, char* const* arguments,
                                      char* const* environment) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    if (limits.error) ::dup2(*limits.error, STDERR_FILENO);
    // Nothing of the test's own stays open, so a handle limit counts the program's alone.
    if (::close_range(STDERR_FILENO + 1, ~0U, 0) != 0) {
      const long open_max = ::sysconf(_SC_OPEN_MAX);
      for (int fd = STDERR_FILENO + 1; fd < open_max; ++fd) ::close(fd);
    }
    // Whatever the test runner was started with, the program gets the signals as a shell's
    // foreground command would.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (limits.file_size) {
      const rlimit limit{*limits.file_size, *limits.file_size};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (limits.open_files) {
      const rlimit limit{*limits.open_files, *limits.open_files};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
    }
    ::execve(arguments[0], arguments, environment);
    ::_exit(127);
  }

  pid_t pid_;
  int status_ = 0;
  std::optional<Exit> exit_;
};

struct Ending {
  Exit exit;
  std::string output;
};

// Opens `path` for writing as a new, empty file (made, or emptied), for a descriptor the
// program's output goes to; -1 when it cannot be opened.
inline int new_file(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Runs the program to its end with standard output to a new file at `output`.
inline Ending run_program(const std::filesystem::path& directory,
                          const std::filesystem::path& output, const Limits& limits = {},
                          const Command& command = kovre_command()) {
  const int out = new_file(output);
  EXPECT_GE(out, 0) << output;
  Program program(directory, out, limits, command);
  ::close(out);
  const Exit exit = program.wait();
  return {exit, read_file(output)};
}

// Every file and directory under the folder, with its contents ("<directory>" for one).
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    found[name] = entry.is_directory() ? "<directory>" : read_file(entry.path());
  }
  return found;
}

// The state letter of a process as /proc shows it (R running, S sleeping, T stopped...), or
// 0 when there is no such process.
inline char process_state(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may hold blanks; the state follows its closing parenthesis.
  const std::size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= stat.size() ? 0 : stat[name_end + 2];
}

// The system call the process sleeps in, or was in when it was stopped; -1 while it runs,
// nullopt where the kernel does not say, the process has gone, or the program runs under an
// emulator (whose calls are the host's, numbered as this build does not know).
inline std::optional<long> system_call(pid_t pid) {
  if (kovre_command().size() > 1) return std::nullopt;
  std::istringstream call(read_file("/proc/" + std::to_string(pid) + "/syscall"));
  std::string number;
  if (!(call >> number)) return std::nullopt;
  return number == "running" ? -1 : std::stol(number);
}

// Whether the process waits for input (in poll or ppoll), as a program waiting for a key does.
inline bool waiting_for_input(pid_t pid) {
  const std::optional<long> call = system_call(pid);
  return call && (*call == SYS_ppoll
#ifdef SYS_poll
         || *call == SYS_poll
#endif
                 );
}

// Whether the process sleeps for a set time (nanosleep), as a program pausing does.
inline bool pausing(pid_t pid) {
  const std::optional<long> call = system_call(pid);
  return call && (*call == SYS_clock_nanosleep
#ifdef SYS_nanosleep
                  || *call == SYS_nanosleep
#endif
                 );
}

// Whether the signal waits to be delivered to the process (while it is stopped, say).
inline bool signal_pending(pid_t pid, int signal) {
  std::istringstream status(
      read_file("/proc/" + std::to_string(pid) + "/status"));
  unsigned long long pending = 0;
  for (std::string line; std::getline(status, line);) {
    // Sent to the process, or to its one thread.
    if (line.starts_with("ShdPnd:") || line.starts_with("SigPnd:")) {
      pending |= std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    }
  }
  return (pending >> (signal - 1) & 1) != 0;
}

}  // namespace kovre::testing
