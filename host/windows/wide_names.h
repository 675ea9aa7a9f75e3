// DOS names as Win32 paths. Drive letters and both separators are Windows's own, so a name
// that passes the program's own checks only needs its code page 850 bytes in UTF-16; what
// Windows would not take for a disk file (a device name, a drive that is not there) is
// refused before anything is opened.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/file_system.h"

namespace kovre::host {

// Keeps what each name stood for the first time it was used: the file's own spelling on
// disk, so a name keeps meaning the same file for the resolver's whole life and a file
// rewritten after its rename keeps the spelling it had.
class WideNames {
 public:
  // kBadFileName for a name any host refuses, kPathFileAccessError for a device name (CON,
  // NUL, COM1, AUX.LST... in any folder), kDeviceUnavailable for a drive that does not exist.
  Outcome<std::wstring> path(const std::string& name);
  // Returns the name with each part that names an existing entry spelt as the entry is, in
  // code page 850 (a part the code page cannot spell keeps its own spelling).
  std::string spelling(const std::string& name) const;

  // The folder a name's last part is in, not remembered (the part itself is not looked up):
  // its Win32 path, empty or ending in a separator or a drive's colon, and the last part in
  // code page 850. The name's checks are made as for path().
  struct Folder {
    std::wstring path;
    std::string last_part;
  };
  static Outcome<Folder> folder(const std::string& name);
  // The last part of the existing entry at path as the folder spells it, in code page 850.
  static std::optional<std::string> last_part_on_disk(const std::wstring& path);
  // Whether the folder of the entry at path holds another entry of its name in another case:
  // a folder made case-sensitive may, and so may a Linux folder under Wine. Windows then takes
  // the name for one entry or the other, depending on the call.
  static bool has_case_twin(const std::wstring& path);

 private:
  std::map<std::string, std::wstring, std::less<>> known_;
};

}  // namespace kovre::host
