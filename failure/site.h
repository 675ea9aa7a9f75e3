// Every place in the program that can raise a numbered error, with the location a fatal
// report shows for it. The values are fixed here, not taken from code addresses, so a report
// from any build can be traced back to its call: the high word is the phase, the low word the
// call within it. Keep new sites in this one table; each is raised at one call in the program
// (site_test.cc holds to that).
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
  // Phase 4: the path list rotation, and first what a killed run left.
  kPathListProbe = 0x0004'0001,
  // The path list (with no older backup, or empty) set aside until the new list has its name.
  kListSetAside = 0x0004'0002,
  kBackupName = 0x0004'0003,
  kBackupProbe = 0x0004'0004,
  // Whether the older backup, deleted once the new list has its name, may be deleted.
  kBackupRemovable = 0x0004'0005,
  // The path list renamed to the backup's name, the older backup set aside.
  kListToBackup = 0x0004'0006,
  // The path list's lock, taken before the rotation touches anything.
  kPathListLock = 0x0004'0007,
  // The older backup set aside until the new list has its name.
  kBackupSetAside = 0x0004'0008,
  // A killed run's leftovers looked for: the path list set aside, the older backup set aside,
  // the path list, the backup.
  kKilledRunListSetAsideProbe = 0x0004'0009,
  kKilledRunBackupSetAsideProbe = 0x0004'000A,
  kKilledRunListProbe = 0x0004'000B,
  kKilledRunBackupProbe = 0x0004'000C,
  // The name that a rename made as a link and then an unlink still had to lose.
  kSecondNameRemove = 0x0004'000D,
  // The steps that put back what a killed run moved: the older backup back to the backup's
  // name, the backup (the old list) back to the path list's, the path list set aside back,
  // the folder flushed after each.
  kOlderBackupPutBack = 0x0004'000E,
  kListPutBack = 0x0004'000F,
  kSetAsideListPutBack = 0x0004'0010,
  kPutBackFlush = 0x0004'0011,
  // A killed run whose new list had its name: the older backup or empty list it set aside.
  kKilledRunLeftoverRemove = 0x0004'0012,
  // The folder flushed after each rename of the rotation.
  kBackupSetAsideFlush = 0x0004'0013,
  kListToBackupFlush = 0x0004'0014,
  kListSetAsideFlush = 0x0004'0015,
  // The folder flushed after a removal of the settling, before the rotation that depends on it.
  kSecondNameFlush = 0x0004'0016,
  kKilledRunLeftoverFlush = 0x0004'0017,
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
  // With no older backup, the old list set aside becomes the backup just before the new list
  // takes its name, and the folder is flushed.
  kSetAsideListToBackup = 0x0005'0008,
  kSetAsideListToBackupFlush = 0x0005'0009,
  // Once the new list has its name: the older backup, or the empty list, set aside deleted.
  kLeftoverDelete = 0x0005'000A,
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
