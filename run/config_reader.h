// Reads the items of the configuration file one after the other. The file is a stream that
// ends at its physical end or at its first 1Ah byte, and a UTF-8 byte order mark at its start
// (which editors on this host write) is not part of it; it is read in small blocks as the
// items need them, so whatever follows the last item read is never looked at.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "failure/site.h"
#include "host/file_system.h"

namespace kovre::run {

// No item is longer; a longer one raises error 14, so no configuration file, however large,
// can take the memory.
inline constexpr std::size_t kMaxItemSize = 32'767;

class ConfigReader {
 public:
  explicit ConfigReader(host::InputFile& file) : file_(file) {}

  // The next item. An item between double quotes is taken as it stands, commas and line ends
  // included; any other runs up to a comma or a CR, with its LFs (and a CR right after one)
  // dropped, its leading TABs dropped and its trailing spaces removed. NUL bytes are dropped
  // from every item. Raises error 62 at `site` when the stream ends before the item's first
  // byte, error 14 at `site` when the item is too long; a failed read raises at kConfigRead.
  // Returns the item.
  std::string read_item(failure::Site site);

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
};

}  // namespace kovre::run
