// The built program at a real terminal: a tmux server of the test's own (its socket in the
// scratch folder) runs it in a session of a chosen size, and the test reads the pane, types on
// it, signals the program or kills the pane.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "eventually.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace kovre::testing {

// What a shell command writes to its standard output.
inline std::string output_of_command(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, count);
  }
  ::pclose(pipe);
  return text;
}

class TmuxServer {
 public:
  static bool available() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

  explicit TmuxServer(const std::filesystem::path& socket) : socket_(socket.string()) {}
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;
  ~TmuxServer() {
    if (started_) tmux("kill-server 2> /dev/null");
  }

  // Runs `sh script` in a new detached session of that size; whether it started.
  bool start(const std::string& session, const std::filesystem::path& script, int columns,
             int rows) {
    started_ = true;
    return tmux("new-session -d -s " + session + " -x " + std::to_string(columns) + " -y " +
                std::to_string(rows) + " 'sh " + script.string() + "'") == 0;
  }

  // The pane's screen, one line per row without trailing blanks, or what the capture-pane
  // options choose ("-S -" puts the rows scrolled off its top before them).
  std::string capture(const std::string& session, const std::string& options = "") const {
    return output_of("capture-pane -p " + options + " -t " + session);
  }

  // What a tmux format such as #{pane_title} gives for the session's pane.
  std::string format(const std::string& session, const std::string& format) const {
    std::string value = output_of("display-message -p -t " + session + " '" + format + "'");
    if (value.ends_with('\n')) value.pop_back();
    return value;
  }

  int send_keys(const std::string& session, const std::string& keys) const {
    return tmux("send-keys -t " + session + " " + keys);
  }

  int kill_pane(const std::string& session) const { return tmux("kill-pane -t " + session); }

  // Gives the session's window a new size, as a user resizing the terminal would.
  int resize(const std::string& session, int columns, int rows) const {
    return tmux("resize-window -t " + session + " -x " + std::to_string(columns) + " -y " +
                std::to_string(rows));
  }

 private:
  std::string command(const std::string& arguments) const {
    return "tmux -u -f /dev/null -S " + socket_ + " " + arguments;
  }

  int tmux(const std::string& arguments) const {
    return std::system(command(arguments).c_str());
  }

  std::string output_of(const std::string& arguments) const {
    return output_of_command(command(arguments));
  }

  std::string socket_;
  bool started_ = false;
};

// How the program is run in its pane.
struct PaneRun {
  int columns = 80;
  int rows = 25;
  // Ends the program's command line ("< /dev/null").
  std::string redirection = "";
  // Whether the script writes a mark on a line of its own after the program ends.
  bool mark_end = false;
  // The command line that starts the program.
  std::vector<std::string> command = kovre_command();
  // Whether every byte the pane receives is kept, for raw_output().
  bool record_output = false;
};

// One run of the program in a session of its own. A script runs it in the work folder and
// notes in files beside the script the program's process id, then the terminal's modes and
// the exit status after it; the session then stays, so the pane can still be read. Ctrl-C and
// a hangup reach the program as they would from an interactive shell: the script outlives
// Ctrl-C, and a hangup ends it, so that the kernel passes the hangup on to the program.
class ProgramPane {
 public:
  ProgramPane(TmuxServer& server, std::string session, std::filesystem::path notes,
              std::filesystem::path work)
      : server_(server),
        session_(std::move(session)),
        notes_(std::move(notes)),
        work_(std::move(work)) {}

  static constexpr std::string_view kEndMark = "after the run";

  bool start(const PaneRun& run = {}) {
    const auto quoted = [](const std::filesystem::path& path) {
      std::string text(1, '\'');
      text += path.string();
      return text += '\'';
    };
    std::string script = "cd " + quoted(work_) + " || exit\n";
    // In a sanitizer build, the leak check at the end of a run can hang for good when a
    // SIGCONT comes in the middle of it, and the kernel sends one with every hangup. Runs at a
    // terminal go without it; every other end-to-end run keeps it.
    script += "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n";
    script += "trap : INT\n";
    // Set up from inside the pane, so it is in place before the program starts.
    if (run.record_output) script += "tmux pipe-pane -o \"cat > " + quoted(note("raw")) + "\"\n";
    script += "(\n";
    script += "  trap 'echo hangup > \"" + note("hangup").string() + "\"' HUP\n";
    script += "  trap : INT\n";
    // The shell that notes its process id becomes the program.
    script += "  sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + quoted(note("pid"));
    for (const std::string& argument : run.command) {
      script += ' ';
      script += quoted(argument);
    }
    script += ' ';
    script += run.redirection;
    script += '\n';
    script += "  status=$?\n";
    if (run.mark_end) script += "  printf '\\n%s\\n' '" + std::string(kEndMark) + "'\n";
    script += "  stty -a > " + quoted(note("stty")) + " 2> /dev/null\n";
    script += "  echo $status > " + quoted(note("status")) + "\n";
    script += ")\n";
    script += "exec sleep 600\n";
    write_file(note("sh"), script);
    return server_.start(session_, note("sh"), run.columns, run.rows);
  }

  // The program's process id once it runs, or 0.
  pid_t pid() const { return static_cast<pid_t>(std::atoi(line(note("pid")).c_str())); }
  // Only once its process id is known: kill(0) would signal the test's own process group.
  void signal(int number) const {
    const pid_t program = pid();
    ASSERT_GT(program, 0) << "the program has not started";
    ::kill(program, number);
  }

  // The exit status once the program has ended, or "" while it runs.
  std::string status() const { return line(note("status")); }
  bool ended(std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000)) const {
    return eventually([&] { return !status().empty(); }, timeout);
  }

  // The modes among line mode, echo and signal keys that the terminal did not have back
  // after the program ended, "" when it had them all.
  std::string modes_not_given_back() const {
    const std::set<std::string> modes = words(read_file(note("stty")));
    std::string missing;
    for (const char* mode : {"icanon", "echo", "isig"}) {
      if (!modes.contains(mode) || modes.contains(std::string("-") + mode)) {
        missing += std::string(missing.empty() ? "" : " ") + mode;
      }
    }
    return missing;
  }
  // The words of `stty -a` for the pane's terminal now.
  std::set<std::string> modes_now() const {
    return words(output_of_command("stty -a -F " + format("#{pane_tty}")));
  }

  // How many bytes typed on the pane wait in its terminal's input queue, unread.
  int keys_pending() const {
    const int terminal = ::open(format("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    int count = 0;
    if (terminal >= 0 && ::ioctl(terminal, FIONREAD, &count) != 0) count = 0;
    if (terminal >= 0) ::close(terminal);
    return count;
  }

  // Whether the script was hung up.
  bool hung_up() const { return std::filesystem::exists(note("hangup")); }

  std::string screen() const { return server_.capture(session_); }
  // The screen with its colours as escape sequences (none for a cell in the default colours).
  std::string screen_with_colours() const { return server_.capture(session_, "-e"); }
  // The bytes the pane received, escape sequences and all, with record_output.
  std::string raw_output() const { return read_file(note("raw")); }
  std::string history_and_screen() const { return server_.capture(session_, "-S -"); }

  // The end mark's line with its colours as escape sequences: the mark alone when it was
  // written in the terminal's own colours; "" when it is not on the screen.
  std::string end_mark_as_drawn() const {
    std::istringstream rows(screen());
    int number = 0;
    for (std::string row; std::getline(rows, row); ++number) {
      if (row != kEndMark) continue;
      const std::string range = std::to_string(number);
      std::string drawn = server_.capture(session_, "-e -S " + range + " -E " + range);
      if (drawn.ends_with('\n')) drawn.pop_back();
      return drawn;
    }
    return "";
  }

  std::string format(const std::string& format) const { return server_.format(session_, format); }
  int keys(const std::string& keys) const { return server_.send_keys(session_, keys); }
  int kill() const { return server_.kill_pane(session_); }

 private:
  std::filesystem::path note(const std::string& what) const {
    return notes_ / (session_ + "." + what);
  }

  static std::set<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> found;
    for (std::string word; in >> word;) found.insert(word);
    return found;
  }

  // The file's text without its line end once the line is whole, or "".
  static std::string line(const std::filesystem::path& path) {
    const std::string text = read_file(path);
    return text.ends_with('\n') ? text.substr(0, text.size() - 1) : "";
  }

  TmuxServer& server_;
  std::string session_;
  std::filesystem::path notes_;
  std::filesystem::path work_;
};

// A test in a scratch folder with a tmux server of its own, which ends before the folder
// goes; skipped where there is no tmux.
class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxServer::available()) GTEST_SKIP() << "tmux is not installed";
    server_.emplace(folder_.root / "tmux.socket");
  }

  void TearDown() override { server_.reset(); }

  // A run in the work folder, with its notes in the scratch folder.
  ProgramPane pane(const std::string& session, const std::filesystem::path& work) {
    return ProgramPane(*server_, session, folder_.root, work);
  }

  RunFolder folder_;
  std::optional<TmuxServer> server_;
};

}  // namespace kovre::testing
