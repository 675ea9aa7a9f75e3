#include "run/run_sequence.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "failure/fatal_error.h"
#include "cp850/cp850.h"
#include "host/interrupt.h"
#include "listing/conversion.h"
#include "run/backup_name.h"
#include "run/banner.h"
#include "run/config_reader.h"
#include "run/path_list_transaction.h"
#include "run/refusals.h"

namespace kovre::run {
namespace {

using console::Console;
using failure::Operation;
using failure::Site;
using host::FileSystem;

// A check that fails gives what the error exit refuses.
using ErrorMessage = std::optional<Refused>;

// A file's name as kovre.cnf writes it, which the file system is given (so a file the run
// creates takes that spelling), and as the screen shows it: upper-cased.
struct Name {
  std::string written;
  std::string shown;
};

Name name_as_written(std::string written) {
  std::string shown = cp850::upper(written);
  return {std::move(written), std::move(shown)};
}

struct Names {
  Name path_list;
  Name listing;
};

Refused refused(Refusal refusal, const Name& name) {
  return {refusal, name.shown, name.written};
}

// Returns whether the file counts as absent: not there, or of length zero and so deleted.
bool absent_or_empty_deleted(FileSystem& files, const host::FileName& name, Site probe_site,
                             Site delete_site) {
  const std::optional<std::uint64_t> length =
      files.measure(name).found_or_raise(probe_site, {Operation::kLookUp, name.name()});
  if (length && *length != 0) return false;
  if (length) failure::check(delete_site, files.remove(name), {Operation::kDelete, name.name()});
  return true;
}

void show_banner(Console& console) {
  console.clear();
  console.set_colour(console::kBrightWhite);
  for (const std::string& line : banner()) console.write_line(line);
  console.set_colour(console::kLightGrey);
}

ErrorMessage check_config_file(Console& console, FileSystem& files, const Name& name) {
  console.write("* Open config file... ");
  if (absent_or_empty_deleted(files, host::FileName(name.written), Site::kConfigProbe,
                              Site::kConfigDelete)) {
    return refused(Refusal::kConfigMissing, name);
  }
  console.write_line("Ok!");
  return std::nullopt;
}

Names read_names(FileSystem& files, const Name& config_name) {
  const auto config = files.open_input(host::FileName(config_name.written))
                          .or_raise(Site::kConfigOpen, {Operation::kOpen, config_name.written});
  ConfigReader reader(*config);
  std::string path_list = reader.read_item(kPathListItem);
  std::string listing = reader.read_item(kListingItem);
  return {name_as_written(std::move(path_list)), name_as_written(std::move(listing))};
}

ErrorMessage check_listing(Console& console, FileSystem& files, const Name& listing) {
  console.write("* Open " + listing.shown + "... ");
  if (absent_or_empty_deleted(files, host::FileName(listing.written), Site::kListingProbe,
                              Site::kListingDelete)) {
    return refused(Refusal::kListingMissing, listing);
  }
  console.write_line("Ok!");
  return std::nullopt;
}

// An empty path list is set aside until the new one takes its name; a full one becomes the
// backup, the older backup deleted once the new list has its name. A listing or configuration
// file that is a file the rotation would move or delete, or a backup that is the path list,
// takes the error exit before anything is touched.
ErrorMessage rotate_path_list(Console& console, FileSystem& files, const Names& names,
                              PathListTransaction& transaction) {
  const Name& path_list = names.path_list;
  const Name& listing = names.listing;
  const host::FileName& list = transaction.path_list();
  const host::FileName listing_file(listing.written);
  // The listing is not empty, so a path list that is the listing would be moved away.
  if (files.same_file(listing_file, list)) {
    return refused(Refusal::kListingIsPathList, listing);
  }
  if (files.same_file(host::FileName(std::string(kConfigFileName)), list)) {
    return refused(Refusal::kConfigIsPathList, path_list);
  }
  const std::optional<std::uint64_t> length = files.measure(list).found_or_raise(
      Site::kPathListProbe, {Operation::kLookUp, path_list.written});
  if (!length) return std::nullopt;
  if (*length == 0) {
    transaction.rotate(true);
    return std::nullopt;
  }
  const std::string backup_shown = backup_name(path_list.shown);
  if (backup_shown == path_list.shown) {
    return refused(Refusal::kPathListEndsInBak, path_list);
  }
  // A backup that is the path list by another name (a link) would be set aside with it.
  if (files.same_file(list, transaction.backup())) {
    return refused(Refusal::kPathListIsOwnBackup, path_list);
  }
  // Only a rotation deletes the old backup: with no path list to rotate, a listing that is
  // the backup is just read.
  if (files.same_file(listing_file, transaction.backup())) {
    return refused(Refusal::kListingIsBackup, listing);
  }
  transaction.rotate(false);
  console.write_line("* Backup... (" + path_list.shown + " to " + backup_shown + ")");
  return std::nullopt;
}

// The new list is written out, closed and given the path list's name before the summary says
// Ok, so that no failure comes after it.
void convert_listing(Console& console, FileSystem& files, const Names& names,
                     PathListTransaction& transaction) {
  const std::string& listing_name = names.listing.written;
  const std::string new_list = host::written_name(transaction.new_version());
  const auto listing = files.open_input(host::FileName(listing_name))
                           .or_raise(Site::kListingOpen, {Operation::kOpen, listing_name});
  const auto path_list = transaction.create_new_version();
  const listing::Converted converted =
      listing::convert(console, *listing, *path_list, {listing_name, new_list});
  failure::check(Site::kPathListClose, path_list->close(), {Operation::kClose, new_list});
  transaction.commit();
  listing::summarise(console, converted);
}

Ending error_exit(Console& console, Refused refused) {
  console.beep();
  console.write_line(refusal_line(refused.refusal, refused.shown));
  console.beep();
  return {kErrorExit, std::move(refused)};
}

}  // namespace

Ending rebuild_path_list(Console& console, FileSystem& files) {
  show_banner(console);
  host::throw_if_interrupted();
  const Name config_name = name_as_written(std::string(kConfigFileName));
  if (ErrorMessage error = check_config_file(console, files, config_name)) {
    return error_exit(console, *error);
  }
  const Names names = read_names(files, config_name);
  host::throw_if_interrupted();
  if (ErrorMessage error = check_listing(console, files, names.listing)) {
    return error_exit(console, *error);
  }
  host::throw_if_interrupted();
  // A lock that cannot be had is fatal before anything is touched: without it two runs could
  // lose both lists. Whatever the run decides by is looked up from here on, under the lock;
  // however the run ends from here, the transaction puts every name back unless the new list
  // has its name, and releases the lock last.
  PathListTransaction transaction(files, names.path_list.written);
  if (!transaction.held()) {
    return error_exit(console, refused(Refusal::kPathListInUse, names.path_list));
  }
  if (const auto unsettled = transaction.settle_killed_run()) {
    std::string found;
    for (const std::string& name : *unsettled) {
      if (!found.empty()) found += ' ';
      found += name;
    }
    return error_exit(console, refused(Refusal::kKilledRunUnsettled, name_as_written(found)));
  }
  if (transaction.settled_killed_run()) console.write_line(kSettledLine);
  if (ErrorMessage error = rotate_path_list(console, files, names, transaction)) {
    return error_exit(console, *error);
  }
  host::throw_if_interrupted();
  convert_listing(console, files, names, transaction);
  console.write_line("* THE END!");
  return {kNormalEnd, std::nullopt};
}

}  // namespace kovre::run
