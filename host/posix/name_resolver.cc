#include "host/posix/name_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "cp850/cp850.h"
#include "host/dos_name.h"
#include "host/file_name.h"

namespace kovre::host {
namespace {

std::string join(const std::string& directory, const std::string& entry) {
  if (directory.empty()) return entry;
  return directory.back() == '/' ? directory + entry : directory + '/' + entry;
}

using failure::Outcome;
using Unlisted = NameResolver::Unlisted;

// The entry of the directory whose name, read as UTF-8 in code page 850, upper-cases to
// wanted; the smallest in byte order when several do, so the choice never depends on the
// order the directory lists them in. A directory that is there but may not be listed (one
// its user may enter but not read) is kPathFileAccessError: no match can be made there, and
// taking the name as given would make a second file beside one spelt otherwise.
Outcome<std::optional<std::string>> entry_matching(const std::string& directory,
                                                   std::string_view wanted) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) {
    if (errno == EACCES || errno == EPERM) return {.error = failure::error::kPathFileAccessError};
    return {};
  }
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || (best && name >= *best)) continue;
    const std::optional<std::string> as_cp850 = cp850::from_utf8(name);
    if (as_cp850 && cp850::upper(*as_cp850) == wanted) best = std::string(name);
  }
  ::closedir(listing);
  return {.value = std::move(best)};
}

// The host name of one component within directory: an entry of exactly that name first,
// then one that differs only in case; a component that names nothing (a file yet to be
// created) keeps its own spelling.
Outcome<std::string> host_component(const std::string& directory, const std::string& component,
                                    Unlisted unlisted = Unlisted::kRefused) {
  std::string as_utf8 = cp850::to_utf8(component);
  if (component == "." || component == "..") return {.value = std::move(as_utf8)};
  struct stat info;
  if (::lstat(join(directory, as_utf8).c_str(), &info) == 0) return {.value = std::move(as_utf8)};
  Outcome<std::optional<std::string>> found = entry_matching(directory, cp850::upper(component));
  if (found.error != failure::kNoError) {
    if (unlisted == Unlisted::kRefused) return {.error = found.error};
    return {.value = std::move(as_utf8)};
  }
  return {.value = std::move(found.value).value_or(std::move(as_utf8))};
}

// The host path of the name's folder: empty, "/" or ending in '/'.
Outcome<std::string> resolve_folder(const DosName& name) {
  std::string path = name.from_root ? "/" : "";
  for (std::size_t at = 0; at + 1 < name.components.size(); ++at) {
    const Outcome<std::string> part = host_component(path, name.components[at]);
    if (part.error != failure::kNoError) return part;
    path = join(path, part.value) + '/';
  }
  return {.value = std::move(path)};
}

}  // namespace

Outcome<NameResolver::Folder> NameResolver::folder_of(const std::string& name) {
  Outcome<DosName> parsed = parse_dos_name(name, DriveLetters::kRefused);
  if (parsed.error != failure::kNoError) return {.error = parsed.error};
  Outcome<std::string> folder = resolve_folder(parsed.value);
  if (folder.error != failure::kNoError) return {.error = folder.error};
  return {.value = {std::move(folder.value), std::move(parsed.value.components.back())}};
}

Outcome<std::string> NameResolver::entry_in(const std::string& folder, const std::string& part,
                                            Unlisted unlisted) {
  Outcome<std::string> entry = host_component(folder, part, unlisted);
  if (entry.error == failure::kNoError) entry.value.insert(0, folder);
  return entry;
}

Outcome<std::string> NameResolver::host_path(const std::string& name, Unlisted unlisted) {
  if (const auto known = resolved_.find(name); known != resolved_.end()) {
    return {.value = known->second};
  }
  const Outcome<Folder> folder = folder_of(name);
  if (folder.error != failure::kNoError) return {.error = folder.error};
  Outcome<std::string> path = entry_in(folder.value.path, folder.value.last_part, unlisted);
  // Only a file found is remembered: a name that found none finds the file that takes it
  // later (one a killed run's rotation put back), in whatever case it is spelt.
  struct stat info;
  if (path.error == failure::kNoError && ::lstat(path.value.c_str(), &info) == 0) {
    resolved_.emplace(name, path.value);
  }
  return path;
}

// Names are stored in UTF-8.
std::size_t entry_length(std::string_view cp850_part) { return cp850::to_utf8(cp850_part).size(); }

}  // namespace kovre::host
