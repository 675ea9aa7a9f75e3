/*
 * Checks answer_arguments, which gives no value when the run should go ahead, and otherwise an
 * Answer: an exit status with the text for standard output and the text for standard error. The
 * tests go through a small helper and compare all three parts. In the cases here the first
 * argument settles the answer, whatever follows it.
 */
#include "entry/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kovre_version.h"

namespace kovre::entry {
namespace {

using host::UsageConventions;

// The conventions are fixed here rather than taken from the host, so the tests expect the same on
// every platform; a Windows case asks for its own.
std::optional<Answer> answer(const std::vector<std::string>& arguments,
                             UsageConventions conventions = UsageConventions::kPosix) {
  return answer_arguments(arguments, conventions);
}

TEST(CommandLine, NoArgumentsIsARun) { EXPECT_FALSE(answer({}).has_value()); }

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  // An unknown --bogus after --help is not refused, and --version before --help gives the version,
  // not the usage text.
  const struct {
    std::vector<std::string> arguments;
    bool usage;
  } cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--help", "--bogus"}, true},
      {{"--version"}, false},
      {{"--version", "--help"}, false},
  };
  for (const auto& item : cases) {
    const auto given = answer(item.arguments);
    // Ends the test here, since the lines below read through the optional.
    ASSERT_TRUE(given.has_value()) << item.arguments[0];
    EXPECT_EQ(given->status, 0);
    EXPECT_EQ(given->to_error, "");
    if (item.usage) {
      EXPECT_TRUE(given->to_output.starts_with("Usage: kovre [--help | --version]\n"));
    } else {
      EXPECT_EQ(given->to_output, std::string("kovre ") + kVersion + "\n");
    }
  }
}

// What a user looks for in it, on lines that fit the 80 columns of a terminal, and how each
// host's users ask for it and find the manual.
TEST(CommandLine, TheUsageTextNamesItsFilesStatusesAndManual) {
  // ask is the host's own way to ask for help, and absent is what the other host's text says about
  // the manual, which must not slip in.
  const struct {
    UsageConventions conventions;
    const char* ask;
    std::vector<const char*> parts;
    const char* absent;
  } cases[] = {
      {UsageConventions::kPosix, "--help", {"man kovre", "128+n", "Ctrl-C: 130"}, "kovre.txt"},
      {UsageConventions::kWindows, "/?", {"kovre.txt", "/?", "130", "Ctrl-C"}, "man kovre"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.ask);
    const std::optional<Answer> given = answer({item.ask}, item.conventions);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->status, 0);
    const std::string& usage = given->to_output;
    // On Windows this holds /? and --help to one text; in the other case it compares --help with
    // itself.
    EXPECT_EQ(usage, answer({"--help"}, item.conventions)->to_output);
    std::vector<const char*> parts = {"kovre.cnf", "listing", "path list", "BAK",
                                      "Exit status", "255",       "--version"};
    parts.insert(parts.end(), item.parts.begin(), item.parts.end());
    for (const char* part : parts) EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(usage.find(item.absent), std::string::npos) << item.absent;
    std::istringstream lines(usage);
    // getline drops the line feed, so the size is the line alone. It also returns a last line that
    // lacks its line feed, hence the separate check below.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_TRUE(usage.ends_with("\n"));
  }
}

// A Unix path may well be "/?": only Windows takes it for help.
TEST(CommandLine, SlashQuestionMarkIsHelpOnlyOnWindows) {
  EXPECT_EQ(answer({"/?"})->status, kUsageErrorStatus);
  EXPECT_EQ(answer({"/?"}, UsageConventions::kWindows)->status, 0);
  // The hint at the end follows the conventions too: /? here, --help elsewhere.
  EXPECT_EQ(answer({"/h"}, UsageConventions::kWindows)->to_error,
            "kovre: unrecognized argument '/h'; try 'kovre /?'\n");
}

// One line on standard error, whatever bytes the argument holds.
TEST(CommandLine, AnyOtherArgumentIsAUsageErrorNamingIt) {
  // Options match whole and by case, -- does not end them, and an empty argument is an error, not
  // a missing one. A byte outside printable ASCII is shown as \x and two upper-case digits, so C3h
  // A9h becomes \xC3\xA9. The last argument is built with its length, since its NUL would
  // otherwise cut it to one byte.
  const struct {
    std::string argument;
    const char* shown;
  } cases[] = {
      {"kovre.cnf", "kovre.cnf"},
      {"--HELP", "--HELP"},
      {"-help", "-help"},
      {"--versio", "--versio"},
      {"--", "--"},
      {"-", "-"},
      {"", ""},
      {"a\nb", "a\\x0Ab"},
      {"\x1b[2J\x7f", "\\x1B[2J\\x7F"},
      {"caf\xc3\xa9", "caf\\xC3\\xA9"},
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const auto& item : cases) {
    // The valid --help behind it must not rescue a bad first argument.
    const auto given = answer({item.argument, "--help"});
    ASSERT_TRUE(given.has_value()) << item.argument;
    EXPECT_EQ(given->status, kUsageErrorStatus);
    EXPECT_EQ(given->to_output, "");
    EXPECT_EQ(given->to_error, std::string("kovre: unrecognized argument '") + item.shown +
                                   "'; try 'kovre --help'\n");
  }
}

}  // namespace
}  // namespace kovre::entry
