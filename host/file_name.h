// What the program calls a file: a name as kovre.cnf writes it (code page 850, DOS form), or
// one of the program's own work files, which stand beside a named file while the program
// changes it. A work file is named by the rule below on every host, in the named file's
// folder, under a name no kovre.cnf can give ('+' is in no DOS name, whatever its case), so
// it never is a user's file; and from run to run the same, so a run finds what a killed run
// left.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kovre::host {

enum class WorkFile {
  // A new version of the named file, written until it is whole, then renamed to the name.
  // Named after the name upper-cased, so that every spelling of one name has the same one:
  // PATHS.LST+new.
  kNewVersion,
  // The named file itself moved out of the way until the change is done (paths.lst+old).
  kOldListSetAside,
  // The named file's backup, older than the named file, moved out of the way until the new
  // version has the name (paths.lst+bak).
  kOlderBackupSetAside,
};

// A work file set aside is named after the name as it is spelt on disk, so its own spelling
// keeps that one for a later run; it is found by any case.
constexpr bool is_set_aside(WorkFile kind) { return kind != WorkFile::kNewVersion; }

class FileName {
 public:
  // A named file as kovre.cnf writes it, found on disk by any case. Explicit, as every way
  // to make a FileName, so that no name made as spelt on disk becomes one as written unseen.
  explicit FileName(std::string name) : name_(std::move(name)) {}
  explicit FileName(const char* name) : name_(name) {}
  FileName(std::string beside, WorkFile kind) : name_(std::move(beside)), kind_(kind) {}

  // A name the program made from one spelt as on disk (the backup's, from the path list's):
  // in a folder that may not be listed, where no other case can be looked for, it is taken as
  // it is spelt, where a name as kovre.cnf gives it is refused.
  static FileName spelt_as_on_disk(std::string name) {
    FileName made(std::move(name));
    made.spelt_as_on_disk_ = true;
    return made;
  }

  // The name, or for a work file the name of the file it stands beside.
  const std::string& name() const { return name_; }
  const std::optional<WorkFile>& work_file() const { return kind_; }
  bool spelt_as_on_disk() const { return spelt_as_on_disk_; }
  bool is_set_aside() const { return kind_ && host::is_set_aside(*kind_); }

  auto operator<=>(const FileName&) const = default;

 private:
  std::string name_;
  std::optional<WorkFile> kind_;
  bool spelt_as_on_disk_ = false;
};

// A work file's name in its folder, from the last part of the name it stands beside.
std::string work_file_part(std::string_view named_part, WorkFile kind);

// The named file's last part that a work file's name on disk was made from (in code page 850
// either), or nothing when the work file's name is not one of that kind.
std::optional<std::string> named_part(std::string_view work_file_part, WorkFile kind);

// A work file's name in DOS form: the name it stands beside with its last part replaced.
std::string work_file_name(const FileName& work_file);

// The file's name as a failure names it: as kovre.cnf writes it, a work file's in DOS form.
std::string written_name(const FileName& file);

// The name a work file set aside stands beside, spelt as the work file's last part on disk
// spells it (`on_disk`, in code page 850; nothing when it is not there): the rule of both
// hosts, which report only that part.
std::string spelt_beside(const FileName& set_aside, const std::optional<std::string>& on_disk);

// The longest name a folder entry may have, in bytes on POSIX and UTF-16 units on Windows: a
// work file whose name would be longer is refused (kBadFileName) before it is made.
inline constexpr std::size_t kLongestPart = 255;

// The length of a part as this host's folder entries hold it, in the units kLongestPart
// counts (each host gives it).
std::size_t entry_length(std::string_view cp850_part);

// Whether the name of every kind of work file beside a file whose last part is named_part
// fits a folder entry, measured as the host gets it: the new version's upper-cased, the
// others as spelt. So a name whose file set aside would be too long is refused already at
// its new version, and so at the lock, before anything is touched.
bool work_files_fit(std::string_view named_part);

}  // namespace kovre::host
