#include "host/arguments.h"

#include <string_view>

#include "cp850/cp850.h"

namespace {

// The C runtime's own split of the UTF-16 command line, as a wmain program would get it.
struct StartupInfo {
  int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                              int expand_wildcards, StartupInfo* info);

// A surrogate without its other half, which no UTF-8 can hold, becomes U+FFFD.
std::string utf8_of(std::wstring_view utf16) {
  std::string utf8;
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    const char32_t unit = utf16[at];
    char32_t code_point = unit;
    if (unit >= 0xD800 && unit < 0xE000) {
      const bool pair = unit < 0xDC00 && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
                        utf16[at + 1] < 0xE000;
      code_point = pair ? 0x10000 + ((unit - 0xD800) << 10) + (utf16[++at] - 0xDC00) : 0xFFFD;
    }
    kovre::cp850::append_utf8(utf8, code_point);
  }
  return utf8;
}

}  // namespace

namespace kovre::host {

const UsageConventions kUsageConventions = UsageConventions::kWindows;

// The narrow argv holds the arguments in the ANSI code page, where a character it lacks is
// already a question mark; they are read again as UTF-16.
std::vector<std::string> arguments(int, char**) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo info{0};
  std::vector<std::string> utf8;
  if (__wgetmainargs(&count, &wide, &environment, 0, &info) != 0 || wide == nullptr) return utf8;
  for (int index = 1; index < count; ++index) utf8.push_back(utf8_of(wide[index]));
  return utf8;
}

}  // namespace kovre::host
