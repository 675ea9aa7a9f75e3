#include "host/file_name.h"

#include "cp850/cp850.h"

namespace kovre::host {
namespace {

std::string_view suffix_of(WorkFile kind) {
  return kind == WorkFile::kNewVersion ? "+new" : "+old";
}

}  // namespace

std::string work_file_part(std::string_view named_part, WorkFile kind) {
  std::string part = kind == WorkFile::kNewVersion ? cp850::upper(named_part)
                                                   : std::string(named_part);
  return part.append(suffix_of(kind));
}

std::optional<std::string> named_part(std::string_view work_file_part, WorkFile kind) {
  const std::string_view suffix = suffix_of(kind);
  const std::string upper_case = cp850::upper(work_file_part);
  if (upper_case.size() <= suffix.size() || !upper_case.ends_with(cp850::upper(suffix))) {
    return std::nullopt;
  }
  return std::string(work_file_part.substr(0, work_file_part.size() - suffix.size()));
}

bool work_files_fit(std::string_view named_part) {
  for (const WorkFile kind : {WorkFile::kNewVersion, WorkFile::kSetAside}) {
    if (entry_length(work_file_part(named_part, kind)) > kLongestPart) return false;
  }
  return true;
}

}  // namespace kovre::host
