// The host paths that DOS-form names stand for on a POSIX file system, where case matters.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "failure/outcome.h"

namespace kovre::host {

// Finds the host path a name stands for, matching each component to an existing entry
// regardless of case, and remembers what it found: a name that found a file keeps meaning that
// host file for the resolver's whole life, even after it has been renamed or deleted.
class NameResolver {
 public:
  // In a folder that may not be listed, where no exact match is found: kPathFileAccessError,
  // or with Unlisted::kAsGiven the part as given.
  enum class Unlisted { kRefused, kAsGiven };

  failure::Outcome<std::string> host_path(const std::string& name,
                                          Unlisted unlisted = Unlisted::kRefused);

  // The folder a name's last part is in, looked up now and not remembered (the part itself is
  // not looked up): its host path, empty or ending in '/', and the last part in code page 850.
  struct Folder {
    std::string path;
    std::string last_part;
  };
  static failure::Outcome<Folder> folder_of(const std::string& name);

  // The host path of the entry of the folder (as folder_of gives it) whose name is `part` (in
  // code page 850): exactly, else by any case, else as given.
  static failure::Outcome<std::string> entry_in(const std::string& folder,
                                                const std::string& part,
                                                Unlisted unlisted = Unlisted::kRefused);

 private:
  std::map<std::string, std::string, std::less<>> resolved_;
};

}  // namespace kovre::host
