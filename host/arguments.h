// The command line as the host hands it over, and whose conventions the usage text follows.
#pragma once

#include <string>
#include <vector>

namespace kovre::host {

// Returns the arguments after the program's name, in UTF-8: on POSIX the bytes as given; on
// Windows the UTF-16 command line, whatever the code page, so that a refused argument is
// shown as the same bytes on both hosts.
std::vector<std::string> arguments(int argc, char** argv);

enum class UsageConventions {
  kPosix,    // --help, the manual as man kovre, a status of 128 + n for signal n
  kWindows,  // /? too, the manual as kovre.txt beside the program, Ctrl-C as status 130
};
extern const UsageConventions kUsageConventions;

}  // namespace kovre::host
