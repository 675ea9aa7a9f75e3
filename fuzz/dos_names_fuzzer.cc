// Reads arbitrary bytes as a DOS-form name. The name must be refused exactly when it is empty
// (64), starts with a drive letter (68), holds a byte no name may hold or a component without
// a name (64), and accepted it must split into components that give the name back. A name
// that stays inside a scratch directory of entries differing in case is then resolved there:
// the host path holds no NUL and each of its components is the input's own, in UTF-8, or an
// entry that upper-cases to it, and only when no entry of the exact spelling exists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expect.h"
#include "scratch_folder.h"
#include "cp850/cp850.h"
#include "host/dos_name.h"
#include "host/posix/name_resolver.h"

namespace kovre::fuzz {
namespace {

namespace error = failure::error;
using failure::ErrorNumber;

bool is_separator(char byte) { return byte == '\\' || byte == '/'; }

bool may_stand_in_a_name(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x20 && value != 0x7F &&
         std::string_view("\"|+,;<=>[]:").find(byte) == std::string_view::npos;
}

struct Split {
  char drive = '\0';
  bool from_root = false;
  std::vector<std::string> components;
};

// The rules for a name, one after the other over the whole of it.
ErrorNumber plain_check(std::string_view name, host::DriveLetters drives, Split& split) {
  if (name.empty()) return error::kBadFileName;
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (drive) {
    if (drives == host::DriveLetters::kRefused) return error::kDeviceUnavailable;
    split.drive = name[0];
    name.remove_prefix(2);
  }
  for (const char byte : name) {
    if (!is_separator(byte) && !may_stand_in_a_name(byte)) return error::kBadFileName;
  }
  split.from_root = !name.empty() && is_separator(name.front());
  if (split.from_root) name.remove_prefix(1);
  split.components.emplace_back();
  for (const char byte : name) {
    if (is_separator(byte)) {
      split.components.emplace_back();
    } else {
      split.components.back() += byte;
    }
  }
  for (const std::string& component : split.components) {
    if (component.empty()) return error::kBadFileName;
  }
  return failure::kNoError;
}

// A directory of entries that differ in case only, in UTF-8 and outside the code page, on two
// levels; removed as the fuzzer ends. Its host path, plain ASCII, is also its DOS name.
const std::string& scratch() {
  static const testing::ScratchFolder folder;
  static const std::string path = [] {
    const std::string made = folder.path().string();
    Split split;
    expect(plain_check(made, host::DriveLetters::kRefused, split) == failure::kNoError &&
               split.from_root &&
               std::all_of(made.begin(), made.end(),
                           [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }),
           "the scratch directory has a plain DOS name from the root (set TMPDIR to one)");
    for (const char* directory : {"Data", "DATA/Sub", "data"}) folder.folder(directory);
    for (const char* file : {"PATHS.LST", "paths.lst", "Paths.Lst", "MY LIST.TXT", "Data/Areas.lst",
                             "Data/\u00C9t\u00E9", "Data/\u00E9T\u00C9", "DATA/Sub/\u00FF",
                             "DATA/Sub/y", "\u65E5.TXT", "\xFF\xFE.LST"}) {
      testing::write_file(folder.path() / file, "x");
    }
    std::filesystem::create_symlink("LOOP", folder.path() / "LOOP");
    return made;
  }();
  return path;
}

bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void expect_resolved(const Split& split, const std::string& host_path) {
  expect(host_path.find('\0') == std::string::npos, "no NUL in a host path");
  const std::string& root = scratch();
  expect(host_path.starts_with(root + "/"), "the host path inside the scratch directory");
  std::string directory = root;
  std::string_view rest = std::string_view(host_path).substr(root.size() + 1);
  for (const std::string& component : split.components) {
    expect(!rest.empty(), "a host component for each component");
    const std::string_view host = rest.substr(0, rest.find('/'));
    rest.remove_prefix(std::min(host.size() + 1, rest.size()));
    const std::string own = cp850::to_utf8(component);
    if (host != own) {
      const std::optional<std::string> as_cp850 = cp850::from_utf8(host);
      expect(as_cp850 && cp850::upper(*as_cp850) == cp850::upper(component),
             "a host component is the input's own or one that upper-cases to it");
      expect(!exists(directory + "/" + own), "an entry of the exact spelling comes first");
    }
    directory += "/";
    directory += host;
  }
  expect(rest.empty(), "no host component without a component");
}

}  // namespace
}  // namespace kovre::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovre::fuzz;
  const std::string name(reinterpret_cast<const char*>(data), size);
  using kovre::host::DriveLetters;
  // Where the host has drives, a leading letter and colon are the drive's and the rest is
  // checked as any name.
  Split with_drives;
  const kovre::failure::Outcome<kovre::host::DosName> drive_parsed =
      kovre::host::parse_dos_name(name, DriveLetters::kAccepted);
  expect(drive_parsed.error == plain_check(name, DriveLetters::kAccepted, with_drives),
         "refused exactly as the rules say, with drives");
  if (drive_parsed.error == kovre::failure::kNoError) {
    expect(drive_parsed.value.drive == with_drives.drive &&
               drive_parsed.value.from_root == with_drives.from_root &&
               drive_parsed.value.components == with_drives.components,
           "the drive and the components give the name back");
  }

  const kovre::failure::Outcome<kovre::host::DosName> parsed =
      kovre::host::parse_dos_name(name, DriveLetters::kRefused);
  Split split;
  const ErrorNumber expected = plain_check(name, DriveLetters::kRefused, split);
  expect(parsed.error == expected, "refused exactly as the rules say");
  if (parsed.error != kovre::failure::kNoError) return 0;
  expect(parsed.value.from_root == split.from_root && parsed.value.components == split.components,
         "the components give the name back");

  // Only what stays in the scratch directory: nothing from the root, no way up.
  if (split.from_root) return 0;
  for (const std::string& component : split.components) {
    if (component == "..") return 0;
  }
  const std::string in_scratch = scratch() + "\\" + name;
  kovre::host::NameResolver resolver;
  const kovre::failure::Outcome<std::string> path = resolver.host_path(in_scratch);
  expect(path.error == kovre::failure::kNoError, "a name accepted is resolved");
  expect_resolved(split, path.value);
  expect(resolver.host_path(in_scratch).value == path.value, "a name keeps its host path");
  return 0;
}
