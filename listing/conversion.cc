#include "listing/conversion.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "failure/fatal_error.h"
#include "host/interrupt.h"
#include "listing/listing_record.h"

namespace kovre::listing {
namespace {

using failure::Site;

// About a mebibyte of whole records, read at once into one buffer that is used again and
// again, so the memory a run needs does not grow with the listing.
constexpr std::size_t kRecordsPerBlock = 10'922;
constexpr std::size_t kBlockSize = kRecordsPerBlock * kRecordSize;

// The status item is 84 bytes, not 80: on an 80-column screen it fills the status row and its
// last four blanks land at the start of the next row (and scroll the screen on the last row).
constexpr std::size_t kStatusItemSize = 84;
constexpr std::string_view kStatusMark = "* ";

struct Position {
  int row;
  int column;
};

// Fills the block as far as the listing goes and returns the bytes read. Short reads are
// gathered up, so a record never straddles two blocks. A failed read ends the block early
// with its error: the records read before it are still converted.
failure::Outcome<std::size_t> read_block(host::InputFile& listing, std::span<char> block) {
  failure::Outcome<std::size_t> filled;
  while (filled.value < block.size()) {
    const auto read = listing.read(block.subspan(filled.value));
    if (read.error != failure::kNoError || read.value == 0) {
      filled.error = read.error;
      break;
    }
    filled.value += read.value;
  }
  return filled;
}

class StatusLine {
 public:
  StatusLine(console::Console& console, Position position)
      : console_(console), position_(position) {
    item_.fill(' ');
    kStatusMark.copy(item_.data(), kStatusMark.size());
  }

  // "* " and the path, blanks after it up to the item's length.
  void show(std::string_view path) {
    char* const text = item_.data() + kStatusMark.size();
    path.copy(text, path.size());
    // Past the longer of this path and the one before, the item is blank already.
    if (path.size() < shown_) std::fill(text + path.size(), text + shown_, ' ');
    shown_ = path.size();
    console_.move_to(position_.row, position_.column);
    console_.write(std::string_view(item_.data(), item_.size()));
  }

 private:
  console::Console& console_;
  const Position position_;
  std::array<char, kStatusItemSize> item_;
  std::size_t shown_ = 0;
};

// The path and its CR LF, written as one piece.
class PathWriter {
 public:
  explicit PathWriter(host::OutputFile& path_list) : path_list_(path_list) {}

  void write(std::string_view path) {
    path.copy(line_.data(), path.size());
    line_[path.size()] = '\r';
    line_[path.size() + 1] = '\n';
    failure::check(Site::kPathListWrite,
                   path_list_.write(std::string_view(line_.data(), path.size() + 2)));
  }

 private:
  host::OutputFile& path_list_;
  std::array<char, kPathFieldSize + 2> line_;
};

}  // namespace

Converted convert(console::Console& console, host::InputFile& listing,
                  host::OutputFile& path_list) {
  const Position status_position{console.cursor_row(), console.cursor_column()};
  StatusLine status(console, status_position);
  PathWriter lines(path_list);
  std::uint64_t records = 0;

  std::vector<char> block(kBlockSize);
  for (;;) {
    const auto filled = read_block(listing, block);
    for (std::size_t offset = 0; offset + kRecordSize <= filled.value; offset += kRecordSize) {
      host::throw_if_interrupted();
      const std::string_view path = path_of(block.data() + offset);
      status.show(path);
      lines.write(path);
      ++records;
    }
    failure::check(Site::kListingRead, filled.error);
    if (filled.value < block.size()) break;
  }

  return {records, status_position.row, status_position.column};
}

// What the summary does not cover of the last status item stays on the screen.
void summarise(console::Console& console, const Converted& converted) {
  console.move_to(converted.status_row, converted.status_column);
  console.write("*");
  console.write_number(converted.records);
  console.write_line("directory... Ok!");
}

}  // namespace kovre::listing
