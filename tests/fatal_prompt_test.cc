// The fatal report at a real terminal: the built program runs in a tmux pane of 80 by 25 on a
// configuration file with one item, and the test reads the pane and types on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "scratch_directory.h"

namespace kovre {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kReport =
    "L'entrée dépasse la fin de fichier. dans module KOVRE    à l'adresse 0002:0006";
constexpr std::string_view kPrompt = "Appuyez sur une touche pour retourner au système";

// Polls until the condition holds or the time is up; whether it held.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

std::set<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> found;
  for (std::string word; in >> word;) found.insert(word);
  return found;
}

class FatalPromptTest : public testing::ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    if (std::system("tmux -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    // A server of the test's own, its socket in the scratch directory.
    socket_ = (root_ / "tmux.socket").string();
    work_ = root_ / "work";
    write_file(work_ / "kovre.cnf", "PATHS.LST\r\n");
  }

  void TearDown() override {
    if (started_) tmux("kill-server");
    ScratchDirectory::TearDown();
  }

  std::string tmux_command(const std::string& arguments) const {
    return "tmux -u -f /dev/null -S " + socket_ + " " + arguments;
  }

  int tmux(const std::string& arguments) { return std::system(tmux_command(arguments).c_str()); }

  // Runs the program in a new session, its command line ending in redirection; the shell
  // then notes the terminal's modes and the exit status, and stays so the pane can be read.
  void start(const std::string& session, const std::string& redirection = "") {
    const fs::path script = root_ / (session + ".sh");
    write_file(script, "cd '" + work_.string() + "' || exit\n'" KOVRE_BINARY "' " + redirection +
                           "\nstatus=$?\nstty -a > '" + file(session, "stty").string() +
                           "'\necho $status > '" + file(session, "status").string() +
                           "'\nexec sleep 600\n");
    ASSERT_EQ(tmux("new-session -d -s " + session + " -x 80 -y 25 'sh " + script.string() + "'"),
              0);
    started_ = true;
  }

  std::string pane(const std::string& session) {
    FILE* capture = ::popen(tmux_command("capture-pane -p -t " + session).c_str(), "r");
    if (capture == nullptr) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) {
      text.append(buffer, count);
    }
    ::pclose(capture);
    return text;
  }

  fs::path file(const std::string& session, const std::string& what) const {
    return root_ / (session + "." + what);
  }

  // The exit status once the shell has written it, or "" while the program runs.
  std::string status(const std::string& session) const {
    const std::string text = read_file(file(session, "status"));
    return text.ends_with('\n') ? text.substr(0, text.size() - 1) : "";
  }

  // Status 255, and the terminal back in line mode with echo and signal keys.
  void expect_fatal_end(const std::string& session) {
    ASSERT_TRUE(eventually([&] { return !status(session).empty(); })) << pane(session);
    EXPECT_EQ(status(session), "255");
    const std::set<std::string> modes = words(read_file(file(session, "stty")));
    for (const char* mode : {"icanon", "echo", "isig"}) {
      EXPECT_TRUE(modes.contains(mode)) << mode;
      EXPECT_FALSE(modes.contains(std::string("-") + mode)) << mode;
    }
  }

  std::string socket_;
  fs::path work_;
  bool started_ = false;
};

TEST_F(FatalPromptTest, InteractiveRunWaitsForOneKey) {
  start("kovre");
  std::string screen;
  auto last_without_prompt = Clock::now();
  ASSERT_TRUE(eventually([&] {
    screen = pane("kovre");
    if (screen.find(kPrompt) != std::string::npos) return true;
    last_without_prompt = Clock::now();
    return false;
  })) << screen;
  // A key typed as the prompt appears is thrown away after the pause, so it cannot answer.
  // Sent only while the pause surely lasts, or the check would hang on the timing.
  const bool early_key = Clock::now() - last_without_prompt < 250ms;
  if (early_key) tmux("send-keys -t kovre a");
  const std::size_t report = screen.find(kReport);
  ASSERT_NE(report, std::string::npos) << screen;
  EXPECT_LT(report, screen.find(kPrompt)) << screen;

  std::this_thread::sleep_for(1s);
  EXPECT_EQ(status("kovre"), "") << (early_key ? "the key typed early answered the prompt"
                                               : "the program did not wait");
  if (!early_key) std::printf("note: prompt seen too late for a key within the pause\n");

  tmux("send-keys -t kovre x");
  expect_fatal_end("kovre");
}

// Ctrl-C is read as a key like any other, so it cannot kill the program with the echo off.
TEST_F(FatalPromptTest, CtrlCAnswersThePrompt) {
  start("kovre");
  ASSERT_TRUE(eventually([&] { return pane("kovre").find(kPrompt) != std::string::npos; }))
      << pane("kovre");
  // Past the pause, while the program waits for the key.
  std::this_thread::sleep_for(1s);
  tmux("send-keys -t kovre C-c");
  expect_fatal_end("kovre");
}

TEST_F(FatalPromptTest, RedirectedRunEndsWithoutPrompt) {
  const struct {
    const char* session;
    std::string redirection;
  } kCases[] = {
      {"stdout", "> '" + (root_ / "stdout.txt").string() + "'"},
      {"stdin", "< /dev/null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.session);
    start(c.session, c.redirection);
    // No key is ever typed: the run has to end by itself.
    ASSERT_TRUE(eventually([&] { return !status(c.session).empty(); })) << pane(c.session);
    EXPECT_EQ(status(c.session), "255");
  }
  const std::string output = read_file(root_ / "stdout.txt");
  EXPECT_NE(output.find(kReport), std::string::npos) << output;
  EXPECT_EQ(output.find(kPrompt), std::string::npos) << output;
  const std::string screen = pane("stdin");
  EXPECT_NE(screen.find(kReport), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kPrompt), std::string::npos) << screen;
}

}  // namespace
}  // namespace kovre
