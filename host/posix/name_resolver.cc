#include "host/posix/name_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <utility>

#include "cp850/cp850.h"
#include "host/dos_name.h"

namespace kovre::host {
namespace {

std::string join(const std::string& directory, const std::string& entry) {
  if (directory.empty()) return entry;
  return directory.back() == '/' ? directory + entry : directory + '/' + entry;
}

// The entry of the directory whose name, read as UTF-8 in code page 850, upper-cases to
// wanted; the smallest in byte order when several do, so the choice never depends on the
// order the directory lists them in.
std::optional<std::string> entry_matching(const std::string& directory, std::string_view wanted) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || (best && name >= *best)) continue;
    const std::optional<std::string> as_cp850 = cp850::from_utf8(name);
    if (as_cp850 && cp850::upper(*as_cp850) == wanted) best = std::string(name);
  }
  ::closedir(listing);
  return best;
}

// The host name of one component within directory: an entry of exactly that name first,
// then one that differs only in case; a component that names nothing (a file yet to be
// created) keeps its own spelling.
std::string host_component(const std::string& directory, const std::string& component) {
  std::string as_utf8 = cp850::to_utf8(component);
  if (component == "." || component == "..") return as_utf8;
  struct stat info;
  if (::lstat(join(directory, as_utf8).c_str(), &info) == 0) return as_utf8;
  return entry_matching(directory, cp850::upper(component)).value_or(as_utf8);
}

std::string resolve(const DosName& name) {
  std::string path = name.from_root ? "/" : "";
  for (const std::string& component : name.components) {
    path = join(path, host_component(path, component));
  }
  return path;
}

}  // namespace

failure::Outcome<std::string> NameResolver::host_path(const std::string& name) {
  if (const auto known = resolved_.find(name); known != resolved_.end()) {
    return {.value = known->second};
  }
  failure::Outcome<DosName> parsed = parse_dos_name(name, DriveLetters::kRefused);
  if (parsed.error != failure::kNoError) return {.error = parsed.error};
  std::string path = resolve(parsed.value);
  resolved_.emplace(name, path);
  return {.value = std::move(path)};
}

}  // namespace kovre::host
