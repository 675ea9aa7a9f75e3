#include "run/run_sequence.h"

#include <optional>
#include <string>
#include <string_view>

#include "failure/fatal_error.h"
#include "host/cp850.h"
#include "host/interrupt.h"
#include "listing/conversion.h"
#include "run/backup_name.h"
#include "run/banner.h"
#include "run/config_reader.h"

namespace kovre::run {
namespace {

using console::Console;
using failure::Site;
using host::FileSystem;

// A check that fails gives the line the error exit writes.
using ErrorMessage = std::optional<std::string>;

constexpr std::string_view kConfigFileName = "kovre.cnf";

struct Names {
  std::string path_list;
  std::string listing;
};

std::string error_line(std::string_view failure, const std::string& name) {
  return "* ERROR: " + std::string(failure) + "!!! (" + name + ")";
}

// A file of length zero counts as absent and is deleted: the probe creates a missing file, so
// a probe of one leaves nothing behind, and an empty one is removed.
bool present(FileSystem& files, const std::string& name, Site probe_site, Site delete_site) {
  const auto length = files.probe(name);
  failure::check(probe_site, length.error);
  if (length.value != 0) return true;
  failure::check(delete_site, files.remove(name));
  return false;
}

void show_banner(Console& console) {
  console.clear();
  console.set_colour(console::kBrightWhite);
  for (const std::string& line : banner()) console.write_line(line);
  console.set_colour(console::kLightGrey);
}

ErrorMessage check_config_file(Console& console, FileSystem& files, const std::string& name) {
  console.write("* Open config file... ");
  if (!present(files, name, Site::kConfigProbe, Site::kConfigDelete)) {
    return error_line("config file not found or access denied", name);
  }
  console.write_line("Ok!");
  return std::nullopt;
}

Names read_names(FileSystem& files, const std::string& config_name) {
  const auto config = files.open_input(config_name);
  failure::check(Site::kConfigOpen, config.error);
  ConfigReader reader(*config.value);
  std::string path_list = reader.read_item(Site::kConfigFirstItem);
  std::string listing = reader.read_item(Site::kConfigSecondItem);
  return {host::cp850_upper(path_list), host::cp850_upper(listing)};
}

ErrorMessage check_listing(Console& console, FileSystem& files, const std::string& listing) {
  console.write("* Open " + listing + "... ");
  if (!present(files, listing, Site::kListingProbe, Site::kListingDelete)) {
    return error_line("listing file not found or access denied", listing);
  }
  console.write_line("Ok!");
  return std::nullopt;
}

// A listing that is the path list, or its backup, would be lost to the rotation.
ErrorMessage find_listing_clash(FileSystem& files, const Names& names) {
  if (files.same_file(names.listing, names.path_list)) {
    return error_line("listing file is the path list", names.listing);
  }
  if (has_backup_name(names.path_list) &&
      files.same_file(names.listing, backup_name(names.path_list))) {
    return error_line("listing file is the path list backup", names.listing);
  }
  return std::nullopt;
}

// An empty path list is only removed; a full one becomes the backup, replacing the old one.
ErrorMessage rotate_path_list(Console& console, FileSystem& files, const Names& names) {
  if (ErrorMessage clash = find_listing_clash(files, names)) return clash;
  if (!present(files, names.path_list, Site::kPathListProbe, Site::kPathListDelete)) {
    return std::nullopt;
  }
  const std::string backup = backup_name(names.path_list);
  if (backup == names.path_list) return error_line("path list name ends in BAK", names.path_list);
  // The probe creates the backup when there is none, so deleting it cannot miss.
  failure::check(Site::kBackupProbe, files.probe(backup).error);
  failure::check(Site::kBackupDelete, files.remove(backup));
  failure::check(Site::kBackupRename, files.rename(names.path_list, backup));
  console.write_line("* Backup... (" + names.path_list + " to " + backup + ")");
  return std::nullopt;
}

void end_run(Console& console, listing::Conversion& conversion) {
  console.write_line("* THE END!");
  conversion.listing.reset();
  failure::check(Site::kCloseAll, conversion.path_list->close());
}

int error_exit(Console& console, const std::string& message) {
  console.beep();
  console.write_line(message);
  console.beep();
  return kErrorExit;
}

}  // namespace

int run(Console& console, FileSystem& files) {
  show_banner(console);
  host::throw_if_interrupted();
  const std::string config_name = host::cp850_upper(kConfigFileName);
  if (ErrorMessage error = check_config_file(console, files, config_name)) {
    return error_exit(console, *error);
  }
  const Names names = read_names(files, config_name);
  host::throw_if_interrupted();
  if (ErrorMessage error = check_listing(console, files, names.listing)) {
    return error_exit(console, *error);
  }
  host::throw_if_interrupted();
  if (ErrorMessage error = rotate_path_list(console, files, names)) {
    return error_exit(console, *error);
  }
  host::throw_if_interrupted();
  listing::Conversion conversion = listing::convert(console, files, names.listing, names.path_list);
  end_run(console, conversion);
  return kNormalEnd;
}

}  // namespace kovre::run
