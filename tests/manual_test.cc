// The manual against the program: every message the program can write stands in the manual's
// lists, and every message those lists hold is one the program writes, in both its renderings:
// the man page and the Windows zip's kovre.txt. The program's side comes from its own tables
// and functions (the French messages by number, the refusals, the answers to arguments, the
// key prompt, a run's screen), never from a list copied here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp850/cp850.h"
#include "entry/command_line.h"
#include "entry/fatal_ending.h"
#include "failure/diagnostic.h"
#include "failure/messages.h"
#include "failure/report.h"
#include "fake_file_system.h"
#include "listing_fixture.h"
#include "quiet_console.h"
#include "run/banner.h"
#include "run/refusals.h"
#include "run/run_sequence.h"

namespace kovre {
namespace {

using Tags = std::vector<std::string>;

// The text a troff escape of the manual's messages stands for.
const std::map<std::string_view, std::string_view, std::less<>> kEscapes = {
    {"\\-", "-"},    {"\\e", "\\"},   {"\\&", ""},     {"\\c", ""},     {"\\(aq", "'"},
    {"\\('e", "é"}, {"\\('E", "É"}, {"\\(`a", "à"}, {"\\(`e", "è"}, {"\\(^e", "ê"},
    {"\\(^i", "î"},  {"\\(dq", "\""},
};

// Returns the text as the reader sees it. An escape not in the table stays as it is written,
// so a message that holds one differs from the program's and shows it.
std::string unescaped(std::string_view troff) {
  std::string text;
  while (!troff.empty()) {
    if (troff.front() != '\\') {
      text += troff.front();
      troff.remove_prefix(1);
      continue;
    }
    const auto known = std::find_if(kEscapes.begin(), kEscapes.end(), [&](const auto& escape) {
      return troff.starts_with(escape.first);
    });
    if (known == kEscapes.end()) {
      text += troff.front();
      troff.remove_prefix(1);
      continue;
    }
    text += known->second;
    troff.remove_prefix(known->first.size());
  }
  return text;
}

// The words of a font macro's line (.B, .BR, .IR...) as the reader sees them: a macro of two
// fonts runs its arguments together, one of a single font keeps the blanks between them.
std::string macro_text(std::string_view line) {
  const std::size_t name_end = line.find(' ');
  if (name_end == std::string_view::npos) return "";
  const std::string_view name = line.substr(1, name_end - 1);
  std::vector<std::string> arguments;
  std::string argument;
  bool quoted = false;
  bool in_argument = false;
  for (const char c : line.substr(name_end + 1)) {
    if (c == '"') {
      quoted = !quoted;
      in_argument = true;
    } else if (c == ' ' && !quoted) {
      if (in_argument) arguments.push_back(argument);
      argument.clear();
      in_argument = false;
    } else {
      argument += c;
      in_argument = true;
    }
  }
  if (in_argument) arguments.push_back(argument);
  std::string text;
  for (const std::string& each : arguments) {
    if (name.size() == 1 && !text.empty()) text += ' ';
    text += each;
  }
  return unescaped(text);
}

// Which of the manual's renderings is read: the source's branches on the kovre-windows
// register.
enum class Rendering { kManPage, kWindowsText };

void PrintTo(Rendering rendering, std::ostream* out) {
  *out << (rendering == Rendering::kManPage ? "the man page" : "the Windows text");
}

constexpr std::string_view kWindowsRegister = "\\n[kovre-windows]";

// The source's lines as one rendering takes them: the branches of .if, .ie and .el on the
// kovre-windows register that it takes, each block's lines (\{\ to .\}) or the rest of the
// request's line, with the strings (.ds, \*[name]) and macros (.de) put in.
class RenderingLines {
 public:
  explicit RenderingLines(Rendering rendering) : windows_(rendering == Rendering::kWindowsText) {}

  void take(std::string line) {
    if (in_macro_) {
      if (line == "..") {
        in_macro_ = false;
      } else {
        macros_[macro_name_].push_back(line);
      }
      return;
    }
    if (line == ".\\}") {
      EXPECT_FALSE(blocks_.empty()) << "a block ends that never began";
      if (!blocks_.empty()) blocks_.pop_back();
      return;
    }
    if (line.starts_with(".if ") || line.starts_with(".ie ")) {
      const std::optional<std::pair<bool, std::string>> branch = condition(line.substr(4));
      if (branch) {
        if (line.starts_with(".ie ")) last_ie_ = branch->first;
        follow(branch->first, branch->second);
        return;
      }
    } else if (line.starts_with(".el ")) {
      follow(!last_ie_, line.substr(4));
      return;
    }
    if (!taking()) return;
    if (line.starts_with(".\\\"")) return;
    if (line.starts_with(".ds ")) {
      const std::size_t name_end = line.find(' ', 4);
      strings_[line.substr(4, name_end - 4)] = line.substr(name_end + 1);
      return;
    }
    if (line.starts_with(".de ")) {
      macro_name_ = line.substr(4);
      macros_[macro_name_].clear();
      in_macro_ = true;
      return;
    }
    const auto macro = line.starts_with(".") ? macros_.find(line.substr(1)) : macros_.end();
    if (macro != macros_.end()) {
      for (const std::string& each : macro->second) take(each);
      return;
    }
    lines_.push_back(with_strings(line));
  }

  const std::vector<std::string>& lines() const {
    EXPECT_TRUE(blocks_.empty()) << "a block never ends";
    return lines_;
  }

 private:
  // A condition on the register and what follows it; none for any other condition.
  std::optional<std::pair<bool, std::string>> condition(std::string_view rest) const {
    const bool negated = rest.starts_with('!');
    if (negated) rest.remove_prefix(1);
    if (!rest.starts_with(kWindowsRegister)) return std::nullopt;
    rest.remove_prefix(kWindowsRegister.size());
    if (rest.starts_with(' ')) rest.remove_prefix(1);
    return std::pair{windows_ != negated, std::string(rest)};
  }

  void follow(bool holds, const std::string& rest) {
    if (rest == "\\{\\") {
      blocks_.push_back(holds);
    } else if (holds && taking()) {
      take(rest);
    }
  }

  bool taking() const { return std::ranges::all_of(blocks_, [](bool taken) { return taken; }); }

  std::string with_strings(std::string line) const {
    for (const auto& [name, value] : strings_) {
      const std::string call = "\\*[" + name + "]";
      for (std::size_t at = line.find(call); at != std::string::npos; at = line.find(call)) {
        line.replace(at, call.size(), value);
      }
    }
    return line;
  }

  bool windows_;
  std::vector<bool> blocks_;
  bool last_ie_ = false;
  std::map<std::string, std::string> strings_;
  std::map<std::string, std::vector<std::string>> macros_;
  std::string macro_name_;
  bool in_macro_ = false;
  std::vector<std::string> lines_;
};

// The manual's lists: the tag of each .TP item, by section ("DIAGNOSTICS/On the screen"), and
// every line set in a font macro.
struct Manual {
  std::map<std::string, Tags> tags;
  std::set<std::string> set_lines;
};

// A heading's words: .SH or .SS, then the words, quoted or not.
std::string heading(std::string_view line) {
  std::string text = unescaped(line.substr(4));
  std::erase(text, '"');
  return text;
}

constexpr std::string_view kFontMacros[] = {".B", ".I", ".BI", ".BR", ".IB", ".IR", ".RB", ".RI"};

bool is_font_macro(std::string_view line) {
  const std::string_view name = line.substr(0, line.find(' '));
  return std::ranges::find(kFontMacros, name) != std::end(kFontMacros);
}

std::vector<std::string> manual_lines(Rendering rendering) {
  std::ifstream file(KOVRE_SOURCE_DIR "/doc/kovre.1.in");
  EXPECT_TRUE(file) << "cannot read the manual";
  RenderingLines lines(rendering);
  for (std::string line; std::getline(file, line);) lines.take(line);
  return lines.lines();
}

Manual read_manual(Rendering rendering) {
  Manual manual;
  std::string chapter;
  std::string section;
  bool tag_next = false;
  for (const std::string& line : manual_lines(rendering)) {
    if (line.starts_with(".SH ")) {
      chapter = heading(line);
      section = chapter;
    } else if (line.starts_with(".SS ")) {
      section = chapter + "/" + heading(line);
    } else if (line == ".TP") {
      tag_next = true;
      continue;
    } else if (is_font_macro(line)) {
      manual.set_lines.insert(macro_text(line));
    }
    if (tag_next) {
      manual.tags[section].push_back(line.starts_with(".") ? macro_text(line) : unescaped(line));
    }
    tag_next = false;
  }
  return manual;
}

Tags sorted(Tags tags) {
  std::sort(tags.begin(), tags.end());
  return tags;
}

class ManualTest : public ::testing::TestWithParam<Rendering> {
 protected:
  const Tags& tags(const std::string& section) {
    const auto found = manual.tags.find(section);
    if (found == manual.tags.end()) {
      ADD_FAILURE() << "the manual has no list under " << section;
      static const Tags kNone;
      return kNone;
    }
    return found->second;
  }

  Manual manual = read_manual(GetParam());
};

// Each number that has a message of its own, with its message as the report shows it; the
// rest share the message of 255.
std::map<int, std::string> french_messages() {
  const std::string_view fallback = failure::message_for(failure::error::kUnprintableError);
  std::map<int, std::string> messages;
  for (int number = 1; number <= 255; ++number) {
    const std::string_view text = failure::message_for(static_cast<std::uint8_t>(number));
    if (text != fallback || number == failure::error::kUnprintableError) {
      messages[number] = cp850::to_utf8(text);
    }
  }
  return messages;
}

TEST_P(ManualTest, FatalErrorsListEachFrenchMessageWithItsNumber) {
  Tags expected;
  for (const auto& [number, text] : french_messages()) {
    expected.push_back(std::to_string(number) + " " + text);
  }
  EXPECT_EQ(sorted(tags("DIAGNOSTICS/Fatal errors")), sorted(expected));
}

// The man page's list of the causes on Windows gives them by number: each a number that has a
// message. (The Windows text gives them in the list of the messages.)
TEST(ManualPageTest, WindowsCausesAreOfNumbersThatHaveAMessage) {
  const std::map<int, std::string> messages = french_messages();
  const Manual manual = read_manual(Rendering::kManPage);
  ASSERT_TRUE(manual.tags.contains("DIAGNOSTICS/Fatal errors on Windows"));
  const Tags& windows = manual.tags.at("DIAGNOSTICS/Fatal errors on Windows");
  EXPECT_FALSE(windows.empty());
  for (const std::string& tag : windows) {
    std::istringstream numbers(tag);
    for (std::string number; std::getline(numbers >> std::ws, number, ',');) {
      EXPECT_TRUE(messages.contains(std::stoi(number))) << tag;
    }
  }
}

// A refusal's line names its file; the manual's names stand for any.
std::string without_name(const std::string& line) { return line.substr(0, line.rfind('(')); }

TEST_P(ManualTest, ScreenDiagnosticsAreTheRefusalsLines) {
  Tags expected;
  for (const run::RefusalText& refusal : run::kRefusalTexts) {
    expected.push_back(without_name(run::refusal_line(refusal.refusal, "NAME")));
  }
  Tags listed;
  for (const std::string& tag : tags("DIAGNOSTICS/On the screen")) {
    EXPECT_TRUE(tag.ends_with(")")) << tag;
    listed.push_back(without_name(tag));
  }
  EXPECT_EQ(sorted(listed), sorted(expected));
}

// The fatal error's line with the manual's words for what varies.
std::string fatal_line_form() {
  const failure::Site site = failure::Site::kPathListWrite;
  const failure::ErrorNumber number = failure::error::kPathNotFound;
  const failure::Operation operation = failure::Operation::kWrite;
  std::string line = failure::fatal_line({number, site, operation, "FILE"});
  const auto replace = [&](std::string_view what, std::string_view by) {
    const std::size_t at = line.find(what);
    ASSERT_NE(at, std::string::npos) << what << " in " << line;
    line.replace(at, what.size(), by);
  };
  replace(failure::words_of(operation), "OPERATION");
  replace(failure::reason_for(number), "REASON");
  replace("error " + std::to_string(int{number}), "error N");
  replace(failure::address_of(site), "SSSS:OOOO");
  return line;
}

// The answers to arguments; the lines of a run that does not end 0, with the operations, the
// reasons by number (each that has a French message) and the hints.
TEST_P(ManualTest, StandardErrorLinesAreTheProgramsLines) {
  const std::vector<std::string> arguments = {"ARG"};
  const host::UsageConventions conventions = GetParam() == Rendering::kWindowsText
                                                 ? host::UsageConventions::kWindows
                                                 : host::UsageConventions::kPosix;
  std::string refused = entry::answer_arguments(arguments, conventions)->to_error;
  std::string not_written(entry::kAnswerNotWrittenLine);
  for (std::string* line : {&refused, &not_written}) {
    ASSERT_TRUE(line->ends_with("\n"));
    line->pop_back();
  }
  Tags expected = {refused, not_written, fatal_line_form(), failure::interrupted_line("SIGNAL"),
                   failure::refused_line("FILE", "REFUSAL", failure::Hint::kNone)};
  for (const failure::OperationWords& words : failure::operation_words()) {
    expected.emplace_back(words.words);
  }
  for (const auto& [number, text] : french_messages()) {
    expected.push_back(std::to_string(number) + " " +
                       std::string(failure::reason_for(static_cast<std::uint8_t>(number))));
  }
  for (const failure::HintWords& hint : failure::hint_words()) {
    if (!hint.text.empty()) expected.emplace_back(hint.text);
  }
  EXPECT_EQ(sorted(tags("DIAGNOSTICS/On standard error")), sorted(expected));
}

TEST_P(ManualTest, TheInterruptedAndSettledLinesStandInTheManual) {
  EXPECT_TRUE(manual.set_lines.contains(std::string(failure::kInterruptedScreenLine)));
  EXPECT_TRUE(manual.set_lines.contains(std::string(run::kSettledLine)));
}

TEST_P(ManualTest, TheKeyPromptStandsInTheManual) {
  EXPECT_TRUE(manual.set_lines.contains(cp850::to_utf8(entry::kKeyPrompt)));
}

// A run's screen, after the banner, line by line, is the list that DESCRIPTION tells step by
// step, with the manual's example names and three records.
TEST_P(ManualTest, DescriptionListsTheLinesOfARun) {
  testing::FakeFileSystem files;
  files.files["KOVRE.CNF"] = "PATHS.LST\r\nAREAS.LST\r\n";
  files.files["AREAS.LST"] = testing::listing_of({"A", "B", "C"});
  files.files["PATHS.LST"] = "OLD\r\n";
  testing::QuietConsole screen;
  ASSERT_EQ(run::rebuild_path_list(screen.console, files).status, run::kNormalEnd);
  Tags lines;
  for (int row = static_cast<int>(run::kBannerLines) + 1; row <= screen.screen.rows(); ++row) {
    if (!screen.text(row).empty()) lines.push_back(screen.text(row));
  }
  EXPECT_EQ(tags("DESCRIPTION"), lines);
}

// The Windows text leaves out what only Unix systems have: a word of these in it is a
// paragraph that its readers cannot follow, or one that wants a branch of its own.
TEST(WindowsTextTest, HoldsNoneOfTheUnixOnlyWords) {
  constexpr std::string_view kUnixOnly[] = {"Linux", "terminal", "SIGINT", "SIGTERM",
                                            "SIGHUP", "SIGKILL",  "SIGTSTP", "SIGWINCH",
                                            "cron",   "tmux",     "xterm",   "flock",
                                            "TERM",   "printf",   "man kovre"};
  for (const std::string& line : manual_lines(Rendering::kWindowsText)) {
    for (const std::string_view word : kUnixOnly) {
      EXPECT_TRUE(line.find(word) == std::string::npos) << word << " in: " << line;
    }
  }
}

std::string rendering_name(const ::testing::TestParamInfo<Rendering>& rendering) {
  return rendering.param == Rendering::kManPage ? "ManPage" : "WindowsText";
}

INSTANTIATE_TEST_SUITE_P(Renderings, ManualTest,
                         ::testing::Values(Rendering::kManPage, Rendering::kWindowsText),
                         rendering_name);

}  // namespace
}  // namespace kovre
