// kovre.exe of the Windows build, run under Wine on this Linux host. The Windows build's ctest
// names the program and the Wine prefix it prepared (KOVRE_WINDOWS_BINARY, WINEPREFIX); a
// test run without them is skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_run.h"

namespace kovre::testing {

inline constexpr const char* kWine = "/usr/lib/wine/wine64";

inline std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// Returns why kovre.exe cannot run here, or "" when it can.
inline std::string wine_missing() {
  if (environment("KOVRE_WINDOWS_BINARY").empty() || environment("WINEPREFIX").empty()) {
    return "KOVRE_WINDOWS_BINARY and WINEPREFIX are not set (ctest --preset windows sets them)";
  }
  if (!std::filesystem::exists(kWine)) return std::string(kWine) + " is not installed";
  return "";
}

// The command line of a Windows program run under Wine, Wine's own messages off.
inline Command wine_command(const std::string& program) {
  return {"/usr/bin/env", "WINEPREFIX=" + environment("WINEPREFIX"), "WINEDEBUG=-all", kWine,
          program};
}

// The command line of a run of kovre.exe.
inline Command windows_command() { return wine_command(environment("KOVRE_WINDOWS_BINARY")); }

}  // namespace kovre::testing

// Skips the test where kovre.exe cannot run.
#define KOVRE_SKIP_WITHOUT_WINE()                                                      \
  if (const std::string missing = ::kovre::testing::wine_missing(); !missing.empty()) \
  GTEST_SKIP() << missing
