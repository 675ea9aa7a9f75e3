/*
 * Runs convert and summarise on a fake file system and screen, and checks the bytes of the path
 * list, the count of records and what the screen shows. A test puts a listing in files, may set
 * the size of a read, the room on the disk or a call that fails, and then calls convert_at, which
 * opens both files and converts. The fixture keeps the files open afterwards, so a test can close
 * the path list itself or see what a failed conversion left in it.
 */
#include "listing/conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expect_fatal.h"
#include "fake_file_system.h"
#include "listing/listing_record.h"
#include "listing_fixture.h"
#include "quiet_console.h"

namespace kovre::listing {
namespace {

using namespace std::string_literals;
using failure::Site;
using testing::Call;
using testing::FakeFileSystem;
using testing::QuietConsole;
using testing::listing_of;
using testing::listing_record;

constexpr const char* kListing = "C:\\DATA\\AREAS.LST";
constexpr const char* kPathList = "C:\\DATA\\PATHS.LST";

// The mark and the path, filled with blanks to 84 bytes: four more than a row of 80 columns, so
// each item runs over into the next row.
std::string status_item(std::string_view path) {
  std::string item = "* " + std::string(path);
  item.resize(84, ' ');
  return item;
}

class ConversionTest : public ::testing::Test {
 protected:
  // Converts with the cursor at the start of `row`, as the run leaves it, on files opened as
  // the run opens them; they stay open in the fixture.
  std::uint64_t convert_at(int row, QuietConsole& on) {
    on.console.move_to(row, 1);
    // The result is used unchecked, so the test must have put the listing in files first.
    listing_ = files.open_input(host::FileName(kListing)).value;
    // Made anew each time, as the run makes it where the old one has gone.
    path_list_.reset();
    // Tests that convert in a loop come here with the path list of the round before: its handle is
    // dropped first, then its name.
    files.files.erase(kPathList);
    path_list_ = files.create_output(host::FileName(kPathList)).value;
    const Converted converted = convert(on.console, *listing_, *path_list_, {kListing, kPathList});
    // Not reached when convert throws, so a failed conversion shows no Ok.
    summarise(on.console, converted);
    return converted.records;
  }
  std::uint64_t convert_at(int row) { return convert_at(row, screen); }

  // The failure names the file the failed call was on.
  void expect_fatal(failure::ErrorNumber number, Site site, const char* file) {
    testing::expect_fatal([&] { convert_at(14); }, number, site, "", {.file = file});
  }

  // Declared before the two open files, so it is destroyed after them.
  FakeFileSystem files;
  QuietConsole screen;
  std::unique_ptr<host::InputFile> listing_;
  std::unique_ptr<host::OutputFile> path_list_;
};

TEST_F(ConversionTest, WritesEachTrimmedPathAsALineAndCountsTheRecords) {
  files.files[kListing] = listing_of({"C:\\FILES\\A", "  C:\\FILES\\B", "     C:\\FILES\\C   "});
  EXPECT_EQ(convert_at(14), 3u);
  EXPECT_EQ(files.file(kPathList), "C:\\FILES\\A\r\nC:\\FILES\\B\r\nC:\\FILES\\C\r\n");
  // The summary is written over the last status item. Its 20 columns hide the 12 of "* C:\FILES\C"
  // completely.
  EXPECT_EQ(screen.text(14), "* 3 directory... Ok!");
  EXPECT_EQ(screen.cursor(), (testing::CursorPosition{15, 1}));
}

TEST_F(ConversionTest, LeavesThePathListOpenForItsOwner) {
  files.files[kListing] = listing_of({"C:\\FILES\\A"});
  convert_at(14);
  // Closing is left to the caller, because the run checks the result of close before it gives the
  // new list its name.
  EXPECT_TRUE(files.open_outputs.contains(kPathList));
  EXPECT_EQ(path_list_->close(), failure::kNoError);
  EXPECT_FALSE(files.open_outputs.contains(kPathList));
}

TEST_F(ConversionTest, OnlyBlanksAreTrimmedOtherBytesStayInThePath) {
  // TAB and NUL count as part of the path. In "\tA \0" the blank stays because the NUL comes after
  // it, so it is not at the end. The s suffix keeps the NUL and what follows it in the string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(kPathFieldSize, ' '), ""},
      {"  A\tB\0C  "s, "A\tB\0C"s},
      {"\tA \0"s, "\tA \0"s},
      {std::string(kPathFieldSize, 'X'), std::string(kPathFieldSize, 'X')},
      {" " + std::string(kPathFieldSize - 2, 'Y') + " ", std::string(kPathFieldSize - 2, 'Y')},
  };
  for (const auto& [field, path] : cases) {
    EXPECT_EQ(path_of(listing_record(field).data()), path);
  }
}

TEST_F(ConversionTest, ABlankPathGivesAnEmptyLineAndABlankStatusItem) {
  files.files[kListing] = listing_of({"C:\\FILES\\A", ""});
  // Marks on the row below make the overrun visible: of the ten, six are left.
  screen.console.move_to(15, 1);
  screen.console.write("XXXXXXXXXX");
  convert_at(14);
  EXPECT_EQ(files.file(kPathList), "C:\\FILES\\A\r\n\r\n");
  // The summary covers the row from the status position; the 84-byte item blanked the first
  // four columns of the next row.
  EXPECT_EQ(screen.text(14), "* 2 directory... Ok!");
  EXPECT_EQ(screen.text(15), "    XXXXXX");
}

TEST_F(ConversionTest, TheSummaryLeavesTheRestOfTheLastStatusItemStanding) {
  const std::string last = "C:\\A-VERY-LONG-DIRECTORY-NAME1";
  files.files[kListing] = listing_of({"C:\\FILES\\A", last});
  convert_at(14);
  const std::string summary = "* 2 directory... Ok!";
  const std::string item = status_item(last);
  // The item shows 32 columns, two for the mark and 30 for the path, and the summary covers 20.
  // The other 12 stay, so the row reads "* 2 directory... Ok!ECTORY-NAME1".
  EXPECT_EQ(screen.text(14), summary + item.substr(summary.size(), 32 - summary.size()));
}

TEST_F(ConversionTest, AShortPathBlanksWhatALongerOneBeforeItShowed) {
  // The second item's blanks clear the 32 columns of the first before the summary is written;
  // without that filling, the end of the long name would still show.
  files.files[kListing] = listing_of({"C:\\A-VERY-LONG-DIRECTORY-NAME1", "C:\\B"});
  convert_at(14);
  EXPECT_EQ(screen.text(14), "* 2 directory... Ok!");
}

TEST_F(ConversionTest, EachStatusItemScrollsTheScreenWhenTheStatusRowIsTheLast) {
  QuietConsole small(5);
  files.files[kListing] = listing_of({"C:\\FILES\\A", "C:\\FILES\\B", "C:\\FILES\\C"});
  convert_at(5, small);
  // Three items and the summary's line end each scrolled once: the banner-free screen's four
  // blank rows went off the top.
  EXPECT_EQ(small.display.scrolled_off, (std::vector<std::string>(4, "")));
  // Each text is written on row 5 and moves up with every scroll from its own on: the first item
  // four times, to row 1, the second three times, the third twice, and the summary once, to row 4.
  EXPECT_EQ(small.text(1), "* C:\\FILES\\A");
  EXPECT_EQ(small.text(2), "* C:\\FILES\\B");
  EXPECT_EQ(small.text(3), "* C:\\FILES\\C");
  EXPECT_EQ(small.text(4), "* 3 directory... Ok!");
  EXPECT_EQ(small.text(5), "");
  EXPECT_EQ(small.cursor(), (testing::CursorPosition{5, 1}));
}

TEST_F(ConversionTest, APartialRecordAtTheEndIsLeftOut) {
  // The third record lacks just its last byte, the nearest miss. Its path could be read, yet it is
  // neither written nor counted.
  files.files[kListing] = listing_of({"C:\\FILES\\A", "C:\\FILES\\B"}) +
                          listing_record("C:\\FILES\\C").substr(0, kRecordSize - 1);
  EXPECT_EQ(convert_at(14), 2u);
  EXPECT_EQ(files.file(kPathList), "C:\\FILES\\A\r\nC:\\FILES\\B\r\n");
  EXPECT_EQ(screen.text(14), "* 2 directory... Ok!");
}

TEST_F(ConversionTest, AnEmptyListingGivesAnEmptyPathList) {
  files.files[kListing] = "";
  EXPECT_EQ(convert_at(14), 0u);
  EXPECT_EQ(files.file(kPathList), "");
  EXPECT_EQ(screen.text(14), "* 0 directory... Ok!");
}

// Listings around the size of one read and beyond, read in pieces of every size.
TEST_F(ConversionTest, RecordsAcrossReadsAreConvertedWhole) {
  for (const std::size_t count : {1u, 10'922u, 10'923u, 21'845u, 30'000u}) {
    std::string listing;
    std::string expected;
    // Numbered paths all differ, so a record lost, doubled or out of order shows in the
    // comparison.
    for (std::size_t n = 1; n <= count; ++n) {
      const std::string path = "C:\\D" + std::to_string(n);
      listing += listing_record(path);
      expected += path + "\r\n";
    }
    files.files[kListing] = listing;
    // The first size hardly limits a read, so the converter's own requests decide. The smaller
    // ones end reads inside a record unless its size divides them, and the part already read must
    // then be kept and joined to the next.
    for (const std::size_t chunk : {std::size_t{1} << 30, std::size_t{4'000}, std::size_t{97}}) {
      files.read_chunk = chunk;
      EXPECT_EQ(convert_at(14), count);
      EXPECT_EQ(files.file(kPathList), expected) << count << " records, " << chunk << " a read";
    }
  }
}

TEST_F(ConversionTest, TheRecordsReadBeforeAFailedReadStayInThePathList) {
  files.files[kListing] = listing_of({"C:\\FILES\\A", "C:\\FILES\\B", "C:\\FILES\\C"});
  // The first read brings two whole records and ten bytes of the third; the second read fails. The
  // two paths must reach the file although the exception leaves convert, and the ten bytes must
  // leave no trace there.
  files.read_chunk = 2 * kRecordSize + 10;
  files.fail(Call::kRead, 2, failure::error::kDeviceIoError);
  expect_fatal(failure::error::kDeviceIoError, Site::kListingRead, kListing);
  EXPECT_EQ(files.file(kPathList), "C:\\FILES\\A\r\nC:\\FILES\\B\r\n");
}

// The disk fills up in the middle of the listing: what it took stays in the path list.
TEST_F(ConversionTest, AFailedWriteRaisesItsNumberAndKeepsWhatWasWrittenBeforeIt) {
  const testing::NumberedListing made = testing::numbered_listing(30'000);
  files.files[kListing] = made.listing;
  // A full disk takes bytes up to its room, so the file is the exact beginning of the expected
  // list and may stop within a line. With no room at all it exists but is empty.
  for (const std::size_t room : {std::size_t{0}, std::size_t{45}, made.path_list.size() / 2}) {
    files.room = room;
    expect_fatal(failure::error::kDiskFull, Site::kPathListWrite, kPathList);
    EXPECT_EQ(files.file(kPathList), made.path_list.substr(0, room)) << room;
  }
  // The exact size leaves no byte to spare, so this fails if the conversion writes anything beyond
  // the lines themselves.
  files.room = made.path_list.size();
  convert_at(14);
  EXPECT_EQ(files.file(kPathList), made.path_list) << "a disk with just enough room";
}

}  // namespace
}  // namespace kovre::listing
