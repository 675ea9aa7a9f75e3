#include "entry/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kovre_version.h"

namespace kovre::entry {
namespace {

std::optional<Answer> answer(const std::vector<const char*>& arguments) {
  return answer_arguments(arguments);
}

TEST(CommandLine, NoArgumentsIsARun) { EXPECT_FALSE(answer({}).has_value()); }

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const struct {
    std::vector<const char*> arguments;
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

// What a user looks for in it, on lines that fit the 80 columns of a terminal.
TEST(CommandLine, TheUsageTextNamesItsFilesStatusesAndManual) {
  const std::string usage = answer({"--help"})->to_output;
  for (const char* part : {"kovre.cnf", "listing", "path list", "BAK", "Exit status", "255",
                           "--version", "man kovre"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_TRUE(usage.ends_with("\n"));
}

// One line on standard error, whatever bytes the argument holds.
TEST(CommandLine, AnyOtherArgumentIsAUsageErrorNamingIt) {
  const struct {
    const char* argument;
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
  };
  for (const auto& item : cases) {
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
