// Every place in the program that can raise a numbered error, with the location a fatal
// report shows for it. The values are fixed here, not taken from code addresses, so a report
// from any build can be traced back to its call: the high word is the phase, the low word the
// call within it. Keep new sites in this one table.
#pragma once

#include <cstdint>

namespace kovre::failure {

enum class Site : std::uint32_t {
  // Phase 2: the configuration file.
  kConfigProbe = 0x0002'0001,
  kConfigDelete = 0x0002'0002,
  kConfigOpen = 0x0002'0003,
  kConfigRead = 0x0002'0004,
  kConfigFirstItem = 0x0002'0005,
  kConfigSecondItem = 0x0002'0006,
  // Phase 3: the listing check.
  kListingProbe = 0x0003'0001,
  kListingDelete = 0x0003'0002,
  // Phase 4: the path list rotation.
  kPathListProbe = 0x0004'0001,
  kPathListDelete = 0x0004'0002,
  kBackupName = 0x0004'0003,
  kBackupProbe = 0x0004'0004,
  // The older backup, which is deleted once the new list has its name.
  kBackupDelete = 0x0004'0005,
  kBackupRename = 0x0004'0006,
  // The path list's lock, taken before the rotation touches anything.
  kPathListLock = 0x0004'0007,
  // The older backup set aside until the new list has its name.
  kBackupSetAside = 0x0004'0008,
  // What a run killed in the middle of its rotation left, finished or undone.
  kKilledRun = 0x0004'0009,
  // Phase 5: the conversion.
  kListingOpen = 0x0005'0001,
  kPathListCreate = 0x0005'0002,
  kListingRead = 0x0005'0003,
  kPathListWrite = 0x0005'0004,
  // The new path list written out and closed, then given its name: both before the summary.
  kPathListClose = 0x0005'0005,
  kPathListRename = 0x0005'0006,
  // The folder's new entries waited for, so that the new list keeps its name after a power cut.
  kFolderFlush = 0x0005'0007,
  // Anywhere: memory exhausted.
  kMemory = 0x0007'0001,
};

struct Location {
  std::uint16_t segment;
  std::uint16_t offset;
};

constexpr Location location_of(Site site) {
  const auto value = static_cast<std::uint32_t>(site);
  return {static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value & 0xFFFF)};
}

}  // namespace kovre::failure
