#include "host/windows/wide_names.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "cp850/cp850.h"
#include "host/dos_name.h"
#include "host/file_name.h"

namespace kovre::host {
namespace {

namespace error = failure::error;

// The names Windows opens as devices whatever folder they are in and whatever extension
// follows them. COM and LPT take a digit from 1 to 9, or a superscript ¹, ² or ³.
constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};
constexpr std::string_view kDeviceNumbers = "123456789\xFB\xFD\xFC";

// The part before the first dot, as Windows compares it: trailing blanks dropped, any case.
std::string device_part(const std::string& component) {
  std::string base = component.substr(0, component.find('.'));
  base.erase(base.find_last_not_of(' ') + 1);
  return cp850::upper(base);
}

bool is_device_name(const std::string& component) {
  const std::string base = device_part(component);
  for (const std::string_view device : kDevices) {
    if (base == device) return true;
  }
  for (const std::string_view prefix : kNumberedDevices) {
    if (base.size() == prefix.size() + 1 && base.starts_with(prefix) &&
        kDeviceNumbers.find(base.back()) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Wine, like Windows, reports a missing drive as a missing path; only the drive's type tells.
bool drive_exists(char letter) {
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
  return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

// Returns the name of the entry at path as its directory holds it, or nothing when there is
// none. The system matches names without regard to case; wildcards would match other names,
// so a path holding one has no entry of its own.
std::optional<std::wstring> name_on_disk(const std::wstring& path) {
  if (path.find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return found.cFileName;
}

void take_spelling_on_disk(std::wstring& path) {
  if (const std::optional<std::wstring> name = name_on_disk(path)) {
    path.replace(path.find_last_of(L"\\:") + 1, std::wstring::npos, *name);
  }
}

// The Win32 path of the name's folder (empty, or ending in a separator or the drive's colon)
// and its last part, the name's own checks made.
Outcome<WideNames::Folder> wide_folder(const std::string& name) {
  Outcome<DosName> parsed = parse_dos_name(name, DriveLetters::kAccepted);
  if (parsed.error != failure::kNoError) return {.error = parsed.error};
  DosName& dos = parsed.value;
  if (is_device_name(dos.components.back())) return {.error = error::kPathFileAccessError};
  std::wstring path;
  if (dos.drive != '\0') {
    if (!drive_exists(dos.drive)) return {.error = error::kDeviceUnavailable};
    path += static_cast<wchar_t>(dos.drive);
    path += L':';
  }
  if (dos.from_root) path += L'\\';
  for (std::size_t i = 0; i + 1 < dos.components.size(); ++i) {
    cp850::append_utf16(path, dos.components[i]);
    path += L'\\';
  }
  return {.value = {std::move(path), std::move(dos.components.back())}};
}

Outcome<std::wstring> wide_path(const std::string& name) {
  Outcome<WideNames::Folder> folder = wide_folder(name);
  if (folder.error != failure::kNoError) return {.error = folder.error};
  std::wstring path = std::move(folder.value.path);
  cp850::append_utf16(path, folder.value.last_part);
  take_spelling_on_disk(path);
  return {.value = std::move(path)};
}

}  // namespace

Outcome<std::wstring> WideNames::path(const std::string& name) {
  if (const auto known = known_.find(name); known != known_.end()) return {.value = known->second};
  Outcome<std::wstring> path = wide_path(name);
  if (path.error == failure::kNoError) known_.emplace(name, path.value);
  return path;
}

Outcome<WideNames::Folder> WideNames::folder(const std::string& name) {
  return wide_folder(name);
}

std::optional<std::string> WideNames::last_part_on_disk(const std::wstring& path) {
  const std::optional<std::wstring> on_disk = name_on_disk(path);
  return on_disk ? cp850::from_utf16(*on_disk) : std::nullopt;
}

bool WideNames::has_case_twin(const std::wstring& path) {
  const std::size_t part_at = path.find_last_of(L"\\/:") + 1;
  const std::wstring part = path.substr(part_at);
  // Every entry of the folder: a search for the name itself finds only one.
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW((path.substr(0, part_at) + L"*").c_str(),
                                         FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool twin = false;
  do {
    twin = part != found.cFileName &&
           CompareStringOrdinal(part.c_str(), -1, found.cFileName, -1, TRUE) == CSTR_EQUAL;
  } while (!twin && FindNextFileW(search, &found));
  FindClose(search);
  return twin;
}

std::string WideNames::spelling(const std::string& name) const {
  const Outcome<DosName> parsed = parse_dos_name(name, DriveLetters::kAccepted);
  if (parsed.error != failure::kNoError) return name;
  std::string spelt = name;
  std::wstring path;
  // The parts stand in the name in order, each after the drive or a separator.
  std::size_t at = parsed.value.drive != '\0' ? 2 : 0;
  if (parsed.value.drive != '\0') path = {static_cast<wchar_t>(parsed.value.drive), L':'};
  for (const std::string& component : parsed.value.components) {
    while (name[at] == '\\' || name[at] == '/') path += static_cast<wchar_t>(name[at++]);
    cp850::append_utf16(path, component);
    const std::optional<std::wstring> on_disk = name_on_disk(path);
    const std::optional<std::string> as_cp850 =
        on_disk ? cp850::from_utf16(*on_disk) : std::nullopt;
    if (as_cp850 && as_cp850->size() == component.size()) {
      spelt.replace(at, component.size(), *as_cp850);
    }
    at += component.size();
  }
  return spelt;
}

// Names are stored in UTF-16, and every character of the code page is one unit of it.
std::size_t entry_length(std::string_view cp850_part) { return cp850_part.size(); }

}  // namespace kovre::host
