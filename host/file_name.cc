/*
 * Makes work file names by putting a suffix for the kind after a name's last part, and takes that
 * suffix off again to read a name found on disk. The new version's part is upper-cased first,
 * while a set-aside one keeps its spelling, which spelt_beside later recovers. work_file_name and
 * spelt_beside read the kind unchecked, so they must be given a work file.
 */
#include "host/file_name.h"

#include "cp850/cp850.h"

namespace kovre::host {
namespace {

std::string_view suffix_of(WorkFile kind) {
  switch (kind) {
    case WorkFile::kNewVersion: return "+new";
    case WorkFile::kOldListSetAside: return "+old";
    case WorkFile::kOlderBackupSetAside: return "+bak";
  }
  return {};
}

}  // namespace

std::string work_file_part(std::string_view named_part, WorkFile kind) {
  std::string part = is_set_aside(kind) ? std::string(named_part) : cp850::upper(named_part);
  return part.append(suffix_of(kind));
}

std::optional<std::string> named_part(std::string_view work_file_part, WorkFile kind) {
  const std::string_view suffix = suffix_of(kind);
  const std::string upper_case = cp850::upper(work_file_part);
  // A bare suffix such as "+old" is refused, as no name would be left before it.
  if (upper_case.size() <= suffix.size() || !upper_case.ends_with(cp850::upper(suffix))) {
    return std::nullopt;
  }
  return std::string(work_file_part.substr(0, work_file_part.size() - suffix.size()));
}

std::string work_file_name(const FileName& work_file) {
  const std::string& name = work_file.name();
  // Without a separator find_last_of returns npos, and adding 1 wraps to 0, so the whole name is
  // the part.
  const std::size_t part = name.find_last_of("\\/:") + 1;
  return name.substr(0, part) + work_file_part(std::string_view(name).substr(part),
                                               *work_file.work_file());
}

std::string written_name(const FileName& file) {
  return file.work_file() ? work_file_name(file) : file.name();
}

std::string spelt_beside(const FileName& set_aside, const std::optional<std::string>& on_disk) {
  std::string spelt = set_aside.name();
  const std::optional<std::string> part =
      on_disk ? named_part(*on_disk, *set_aside.work_file()) : std::nullopt;
  // Only a part that spells the same name is taken: one that upper-cases to the name's last
  // part, which a part of another length cannot.
  if (!part || part->size() > spelt.size()) return spelt;
  // For "C:\DATA\paths.lst" and "Paths.Lst+old" on disk, the 9-byte part starts at 17 - 9 = 8,
  // just after a separator, and the result is "C:\DATA\Paths.Lst".
  const std::size_t at = spelt.size() - part->size();
  const bool last_part = at == 0 || spelt[at - 1] == '\\' || spelt[at - 1] == '/' ||
                         spelt[at - 1] == ':';
  if (last_part && cp850::upper(spelt.substr(at)) == cp850::upper(*part)) {
    spelt.replace(at, part->size(), *part);
  }
  return spelt;
}

bool work_files_fit(std::string_view named_part) {
  for (const WorkFile kind :
       {WorkFile::kNewVersion, WorkFile::kOldListSetAside, WorkFile::kOlderBackupSetAside}) {
    if (entry_length(work_file_part(named_part, kind)) > kLongestPart) return false;
  }
  return true;
}

}  // namespace kovre::host
