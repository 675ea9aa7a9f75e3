#include "listing/conversion.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "failure/fatal_error.h"
#include "host/interrupt.h"
#include "listing/listing_record.h"

namespace kovre::listing {
namespace {

using failure::Site;

// About two mebibytes of whole records, read at once into one buffer that is used again and
// again, so the memory a run needs does not grow with the listing. Each block's status items
// go to the console at once, and the fewer the blocks, the fewer rows it makes for a terminal.
constexpr std::size_t kRecordsPerBlock = 21'845;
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

// The status items of a block's records, "* " and the path, blanks after it up to the
// item's length, each made only when the screen needs it.
class StatusItems final : public console::RepeatedItems {
 public:
  StatusItems(const char* records, std::size_t count) : records_(records), count_(count) {}

  std::size_t count() const override { return count_; }
  std::size_t length() const override { return kStatusItemSize; }
  void make(std::size_t index, char* item) const override {
    const std::string_view path = path_of(records_ + index * kRecordSize);
    kStatusMark.copy(item, kStatusMark.size());
    path.copy(item + kStatusMark.size(), path.size());
    std::fill(item + kStatusMark.size() + path.size(), item + kStatusItemSize, ' ');
  }

 private:
  const char* records_;
  std::size_t count_;
};

// The lines of a block, each path and its CR LF, gathered in one buffer and handed to the path
// list in one write.
class LineBlock {
 public:
  // A path is copied as a fixed number of bytes and then cut: a path of a record starts
  // within its field, so the copy stays inside the record.
  static constexpr std::size_t kCopySize = kPathFieldSize + 2;
  static_assert(kPathFieldOffset + kPathFieldSize + kCopySize <= kRecordSize);

  LineBlock() : lines_(std::make_unique_for_overwrite<char[]>(kRecordsPerBlock * kCopySize)) {}

  // `path` is path_of a record.
  void add(std::string_view path) {
    char* const line = lines_.get() + size_;
    std::memcpy(line, path.data(), kCopySize);
    line[path.size()] = '\r';
    line[path.size() + 1] = '\n';
    size_ += path.size() + 2;
  }

  void write_to(host::OutputFile& path_list, std::string_view name) {
    failure::check(Site::kPathListWrite, path_list.write(std::string_view(lines_.get(), size_)),
                   {failure::Operation::kWrite, name});
    size_ = 0;
  }

 private:
  std::unique_ptr<char[]> lines_;
  std::size_t size_ = 0;
};

}  // namespace

Converted convert(console::Console& console, host::InputFile& listing,
                  host::OutputFile& path_list, FileNames names) {
  const Position status{console.cursor_row(), console.cursor_column()};
  LineBlock lines;
  std::uint64_t records = 0;

  const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  for (;;) {
    const auto filled = read_block(listing, std::span(block.get(), kBlockSize));
    const std::size_t whole = filled.value / kRecordSize;
    // An interrupt stops the block before the next record; the ones before it are converted.
    std::size_t converted = 0;
    for (; converted < whole && host::pending_interrupt() == 0; ++converted) {
      lines.add(path_of(block.get() + converted * kRecordSize));
    }
    // The lines go out first: a drawing may wait on a slow terminal.
    lines.write_to(path_list, names.path_list);
    // Each record's item in turn at the status position.
    console.write_each_at(status.row, status.column, StatusItems(block.get(), converted));
    records += converted;
    host::throw_if_interrupted();
    failure::check(Site::kListingRead, filled.error, {failure::Operation::kRead, names.listing});
    if (filled.value < kBlockSize) break;
  }

  return {records, status.row, status.column};
}

// What the summary does not cover of the last status item stays on the screen.
void summarise(console::Console& console, const Converted& converted) {
  console.move_to(converted.status_row, converted.status_column);
  console.write("*");
  console.write_number(converted.records);
  console.write_line("directory... Ok!");
}

}  // namespace kovre::listing
