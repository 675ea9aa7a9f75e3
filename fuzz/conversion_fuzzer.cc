// Converts arbitrary bytes as the listing, through the in-memory file system, and checks the
// path list against the records: one line per whole record, each the record's path field
// without its blanks at either end and then CR LF, no byte of it lost or made up. The same
// bytes are converted twice: read whole with the status line on the last row, so every status
// item scrolls, and in short reads with it higher up; after each the summary must stand
// where the status line was, over what the last status item left there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expect.h"
#include "fake_file_system.h"
#include "listing/conversion.h"
#include "quiet_console.h"

namespace kovre::fuzz {
namespace {

// The record layout written out here, not taken from the program, so a wrong one there shows.
constexpr std::size_t kRecordSize = 96;
constexpr std::size_t kFieldStart = 30;
constexpr std::size_t kFieldSize = 30;
constexpr int kRows = 25;
const std::string kListing = "AREAS.LST";
const std::string kPathList = "PATHS.LST";

struct Expected {
  std::string path_list;
  std::string last_path;
  std::size_t records = 0;
};

Expected expected_from(std::string_view listing) {
  Expected expected;
  expected.records = listing.size() / kRecordSize;
  for (std::size_t record = 0; record < expected.records; ++record) {
    std::size_t first = record * kRecordSize + kFieldStart;
    std::size_t end = first + kFieldSize;
    while (first < end && listing[first] == ' ') ++first;
    while (end > first && listing[end - 1] == ' ') --end;
    expected.last_path = listing.substr(first, end - first);
    expected.path_list += expected.last_path;
    expected.path_list += "\r\n";
  }
  return expected;
}

// The summary over the status row as the last status item left it.
std::string summary_row(const Expected& expected, bool status_item_stays) {
  std::string row(console::kColumns, ' ');
  if (status_item_stays && expected.records > 0) {
    row.replace(0, 2 + expected.last_path.size(), "* " + expected.last_path);
  }
  const std::string summary = "* " + std::to_string(expected.records) + " directory... Ok!";
  row.replace(0, summary.size(), summary);
  return row;
}

void convert(std::string_view listing, const Expected& expected, int status_row,
             std::size_t chunk) {
  testing::FakeFileSystem files;
  files.files[kListing] = std::string(listing);
  files.read_chunk = chunk;
  testing::QuietConsole screen(kRows);
  screen.console.move_to(status_row, 1);
  const auto listing_file = files.open_input(host::FileName(kListing)).value;
  const auto path_list = files.create_output(host::FileName(kPathList)).value;
  const listing::Converted converted =
      listing::convert(screen.console, *listing_file, *path_list, {kListing, kPathList});
  listing::summarise(screen.console, converted);
  const std::uint64_t records = converted.records;

  expect(records == expected.records, "one line per whole record");
  expect(files.file(kPathList) == expected.path_list,
         "the path list is each trimmed path field and CR LF, nothing lost or added");
  expect(files.open_outputs.contains(kPathList), "the path list left open");
  // On the last row the summary's line end scrolls it up by one, like each status item.
  const bool last_row = status_row == kRows;
  const int summary_at = last_row ? kRows - 1 : status_row;
  expect(testing::row_bytes(screen.screen.row(summary_at)) == summary_row(expected, !last_row),
         "the summary over the status row");
  expect(screen.cursor() == testing::CursorPosition{last_row ? kRows : status_row + 1, 1},
         "the cursor at the start of the row after the summary");
  expect(path_list->close() == failure::kNoError, "the path list closes");
}

}  // namespace
}  // namespace kovre::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovre::fuzz;
  const std::string_view listing(reinterpret_cast<const char*>(data), size);
  const Expected expected = expected_from(listing);
  convert(listing, expected, kRows, listing.size() + 1);
  // Reads that cut records anywhere: a size from 1 to 2 records and a bit, picked by the input.
  convert(listing, expected, 14, 1 + size % (2 * kRecordSize + 7));
  return 0;
}
