// Reads the items of the configuration file one after the other. The file is a stream that
// ends at its physical end or at its first 1Ah byte, and a UTF-8 byte order mark at its start
// (which editors on this host write) is not part of it; it is read in small blocks as the
// items need them, so whatever follows the last item read is never looked at.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "failure/operation.h"
#include "failure/site.h"
#include "host/file_system.h"

namespace kovre::run {

// No item is longer; a longer one raises error 14, so no configuration file, however large,
// can take the memory.
inline constexpr std::size_t kMaxItemSize = 32'767;

// The configuration file's name, in the current directory, found in any case.
inline constexpr std::string_view kConfigFileName = "kovre.cnf";

// The two items of kovre.cnf, each with the site and the words its failure is raised with.
struct ConfigItem {
  failure::Site site;
  failure::Operation operation;
};
inline constexpr ConfigItem kPathListItem{failure::Site::kConfigFirstItem,
                                          failure::Operation::kReadPathListName};
inline constexpr ConfigItem kListingItem{failure::Site::kConfigSecondItem,
                                         failure::Operation::kReadListingName};

class ConfigReader {
 public:
  explicit ConfigReader(host::InputFile& file) : file_(file) {}

  // The next item, `which` of the two. An item between double quotes is taken as it stands, commas and line ends
  // included; any other runs up to a comma or a CR, with its LFs (and a CR right after one)
  // dropped, its leading TABs dropped and its trailing spaces removed. NUL bytes are dropped
  // from every item. Raises error 62 at its site when the stream ends before the item's first
  // byte (with the hint that its lines end in LF alone, where an LF ended a line of it), error
  // 14 at its site when the item is too long; a failed read raises at kConfigRead. Every raise
  // names kovre.cnf. Returns the item.
  std::string read_item(const ConfigItem& which);

 private:
  class Item;
  // A byte of the stream as 0 to 255, or kEnd.
  static constexpr int kEnd = -1;
  int peek();
  int take();
  void fill();
  void read_quoted(Item& item);
  void read_plain(Item& item);

  host::InputFile& file_;
  std::array<char, 512> block_{};
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  bool at_start_ = true;
  // An LF not after a CR ended a line: where CR LF ends a line, the LF alone does not.
  bool line_feed_alone_ = false;
};

}  // namespace kovre::run
