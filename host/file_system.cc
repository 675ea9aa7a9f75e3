/*
 * Joins the host's two lookups: the named file's spelling, then a set-aside file's part on disk.
 */
#include "host/file_system.h"

namespace kovre::host {

std::string FileSystem::spelling(const FileName& name) {
  std::string spelt = spelling_of_named(name.name());
  if (!name.is_set_aside()) return spelt;
  return spelt_beside(FileName(std::move(spelt), *name.work_file()), part_on_disk(name));
}

}  // namespace kovre::host
