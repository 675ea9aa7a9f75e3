#include "entry/command_line.h"

#include <cstdio>
#include <string_view>

#include "kovre_version.h"

namespace kovre::entry {
namespace {

constexpr std::string_view kUsage =
    "Usage: kovre [--help | --version]\n"
    "\n"
    "Rebuilds a list of directory paths from a binary directory listing and keeps\n"
    "the previous list as a backup, showing its progress on an 80-column screen.\n"
    "Run it with no arguments in the folder that holds kovre.cnf.\n"
    "\n"
    "Files (names are matched in any case):\n"
    "  kovre.cnf   the path list's name, then the listing's: one per line with\n"
    "              CR LF line ends, or both on one line with a comma between\n"
    "  listing     96-byte records, a directory path in bytes 31 to 60\n"
    "  path list   one path per line; the old list is kept under the same name\n"
    "              with its last three characters replaced by BAK\n"
    "\n"
    "Exit status:\n"
    "  0       the path list was rebuilt (or this text, or the version, shown)\n"
    "  1       kovre.cnf or the listing missing or empty, the path list in use by\n"
    "          another run, or a refusal that keeps a file from being lost\n"
    "  2       an argument kovre does not take\n"
    "  255     a fatal error, reported with its number\n"
    "  128+n   interrupted by signal n\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and end\n"
    "      --version  show the version and end\n"
    "\n"
    "The manual: man kovre\n";

// The argument as it can be shown on one line of a terminal: a byte outside printable ASCII
// (a line end, an escape sequence) is written as \xHH.
std::string printable(std::string_view argument) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string shown;
  for (const char byte : argument) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F) {
      shown += byte;
    } else {
      shown += "\\x";
      shown += kHexDigits[value >> 4];
      shown += kHexDigits[value & 0x0F];
    }
  }
  return shown;
}

bool write_all(std::FILE* stream, std::string_view text) {
  if (text.empty()) return true;
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

}  // namespace

std::optional<Answer> answer_arguments(std::span<const char* const> arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments.front();
  if (first == "--help" || first == "-h") return Answer{std::string(kUsage), "", 0};
  if (first == "--version") return Answer{std::string("kovre ") + kVersion + "\n", "", 0};
  return Answer{
      "", "kovre: unrecognized argument '" + printable(first) + "'; try 'kovre --help'\n",
      kUsageErrorStatus};
}

int deliver(const Answer& answer) {
  if (!write_all(stdout, answer.to_output)) {
    write_all(stderr, "kovre: cannot write to standard output\n");
    return kAnswerNotWrittenStatus;
  }
  write_all(stderr, answer.to_error);
  return answer.status;
}

}  // namespace kovre::entry
