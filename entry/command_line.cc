/*
 * Answers a command line that asks for something other than a run, or refuses it. The arguments
 * are first turned into an Answer, with text for each stream and a status, and nothing is written
 * until that is delivered. The usage text is put together from shared blocks and a few
 * host-specific pieces, whose line ends must fit the blocks around them.
 */
#include "entry/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "kovre_version.h"

namespace kovre::entry {
namespace {

// What the usage text says where the hosts differ; all the rest is the same text.
struct UsageWords {
  // Carries no line end: kUsageHead opens with the two that follow it.
  std::string_view synopsis;
  // A whole line with its line end, as are the interrupt's status and the configuration example.
  std::string_view help_option;
  std::string_view interrupted;
  std::string_view manual;
  std::string_view help_command;
  std::string_view config_example;
};

// The views point at string literals, so they stay valid after the return.
UsageWords words_for(host::UsageConventions conventions) {
  switch (conventions) {
    case host::UsageConventions::kWindows:
      return {"[/? | --help | --version]", "  /?, -h, --help  show this text and end\n",
              "  130     interrupted by Ctrl-C or Ctrl-Break\n",
              "kovre.txt, in the folder of kovre.exe", "kovre /?",
              "              (Notepad writes CR LF)\n"};
    // Leaves the switch for the return below, which thus also serves a value that matches no case.
    case host::UsageConventions::kPosix:
      break;
  }
  // The doubled backslashes make the reader see \r\n as typed to printf, not real line ends.
  return {"[--help | --version]", "  -h, --help      show this text and end\n",
          "  128+n   interrupted by signal n (Ctrl-C: 130)\n", "man kovre", "kovre --help",
          "              e.g. printf 'PATHS.LST\\r\\nAREAS.LST\\r\\n' > kovre.cnf\n"};
}

// Between the synopsis and the example of kovre.cnf.
constexpr std::string_view kUsageHead =
    "\n"
    "\n"
    "Rebuilds a list of directory paths from a binary directory listing and keeps\n"
    "the previous list as a backup, showing its progress on an 80-column screen.\n"
    "Run it with no arguments in the folder that holds kovre.cnf.\n"
    "\n"
    "Files (names are matched in any case):\n"
    "  kovre.cnf   the path list's name, then the listing's: one per line with\n"
    "              CR LF line ends, or both on one line with a comma between\n";

// Between the example of kovre.cnf and the status of an interrupt.
constexpr std::string_view kUsageBody =
    "  listing     96-byte records, no header: bytes 31 to 60 of each (counted\n"
    "              from 1) hold a path, padded with blanks, not NULs (a NUL stays\n"
    "              in the path); the other 66 bytes are ignored\n"
    "  path list   one path per line; the old list is kept under the same name\n"
    "              with its last three characters replaced by BAK\n"
    "\n"
    "Exit status:\n"
    "  0       the path list was rebuilt (or this text, or the version, shown)\n"
    "  1       kovre.cnf or the listing missing or empty, the path list in use by\n"
    "          another run, or a refusal that keeps a file from being lost\n"
    "  2       an argument kovre does not take\n"
    "  255     a fatal error, reported in French (the manual lists each message);\n"
    "          where standard error is not the screen, one line there names the\n"
    "          file, the error and its number\n";

// The order matters: the configuration example continues the entry that ends kUsageHead, and the
// interrupt's status continues the table that ends kUsageBody. The literals are wrapped as
// string_view because a braced list in a range-for needs one element type.
std::string usage(const UsageWords& words) {
  std::string text;
  for (const std::string_view part :
       {std::string_view("Usage: kovre "), words.synopsis, kUsageHead, words.config_example,
        kUsageBody, words.interrupted,
        std::string_view("\nOptions:\n"), words.help_option,
        std::string_view("      --version   show the version and end\n\nThe manual: "),
        words.manual, std::string_view("\n")}) {
    text += part;
  }
  return text;
}

// The argument as it can be shown on one line of a terminal: a byte outside printable ASCII
// (a line end, an escape sequence) is written as \xHH.
std::string printable(std::string_view argument) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string shown;
  for (const char byte : argument) {
    // Unsigned, so that a byte from 80h up compares as high and its upper half indexes kHexDigits
    // from 8 to 15.
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F) {
      shown += byte;
    } else {
      shown += "\\x";
      // High half first: an escape byte, 1Bh, gives 1 and then B, shown as \x1B. A backslash is
      // printable and passes through as it is.
      shown += kHexDigits[value >> 4];
      shown += kHexDigits[value & 0x0F];
    }
  }
  return shown;
}

// True when the stream took everything. Empty text succeeds without touching the stream.
bool write_all(std::FILE* stream, std::string_view text) {
  if (text.empty()) return true;
  // fwrite may only fill the buffer, so a full disk can first show in fflush; both must succeed.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

}  // namespace

std::optional<Answer> answer_arguments(std::span<const std::string> arguments,
                                       host::UsageConventions conventions) {
  if (arguments.empty()) return std::nullopt;
  const UsageWords words = words_for(conventions);
  const std::string_view first = arguments.front();
  // Matches are exact, case included. On a POSIX host /? falls through to the refusal.
  if (first == "--help" || first == "-h" ||
      (first == "/?" && conventions == host::UsageConventions::kWindows)) {
    return Answer{usage(words), "", 0};
  }
  if (first == "--version") return Answer{std::string("kovre ") + kVersion + "\n", "", 0};
  // The refusal leaves to_output empty and quotes the argument through printable, so it stays on
  // one line.
  return Answer{"",
                "kovre: unrecognized argument '" + printable(first) + "'; try '" +
                    std::string(words.help_command) + "'\n",
                kUsageErrorStatus};
}

int deliver(const Answer& answer) {
  // A failed write replaces the answer's status, so a script does not take lost help text for
  // success. A refusal has no output text, passes this test and keeps its status 2.
  if (!write_all(stdout, answer.to_output)) {
    write_all(stderr, kAnswerNotWrittenLine);
    return kAnswerNotWrittenStatus;
  }
  write_all(stderr, answer.to_error);
  return answer.status;
}

}  // namespace kovre::entry
