// A listing larger than 4 GiB, on every build and on 32-bit ones above all: the records that
// straddle 2 GiB and 4 GiB and the last ones, past 4 GiB, reach the path list where they
// belong, and the summary counts every record. The listing is sparse: its holes read as
// records of NUL bytes, each a 32-byte line of the path list, and only the records with a
// path are written. It lies in a tmpfs where there is one with room, so that the path list's
// 1.4 GB never waits for a disk.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "listing/listing_record.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace kovre {
namespace {

namespace fs = std::filesystem;
using testing::exited;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kRecordSize = listing::kRecordSize;
// The last two records lie wholly past 4 GiB.
constexpr std::uint64_t kRecords = 4 * kGiB / kRecordSize + 3;
// Room for the listing's written blocks, the path list and its backup, with some to spare.
constexpr std::uint64_t kRoomNeeded = 4 * kGiB;

// A tmpfs with room for the run, else the system's temporary directory.
fs::path base_folder() {
  struct statvfs room {};
  if (::statvfs("/dev/shm", &room) == 0 &&
      std::uint64_t{room.f_bavail} * room.f_frsize >= kRoomNeeded) {
    return "/dev/shm";
  }
  return fs::temp_directory_path();
}

struct MarkedRecord {
  std::uint64_t index;
  std::string path;
};

TEST(LargeListingTest, RecordsPastFourGibibytesAreConvertedAndCounted) {
  const std::vector<MarkedRecord> marked = {
      {2 * kGiB / kRecordSize, "\\ACROSS\\2GIB"},
      {4 * kGiB / kRecordSize, "\\ACROSS\\4GIB"},
      {kRecords - 2, "\\PAST\\4GIB\\FIRST"},
      {kRecords - 1, "\\PAST\\4GIB\\LAST"},
  };
  const testing::ScratchFolder scratch(base_folder());
  std::cout << "the run's folder is in " << scratch.path().parent_path() << "\n";
  const fs::path work = scratch.folder("work");
  testing::write_file(work / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
  {
    std::ofstream listing(work / "AREAS.LST", std::ios::binary);
    for (const MarkedRecord& record : marked) {
      std::string bytes(kRecordSize, '\0');
      std::string field = record.path;
      field.resize(listing::kPathFieldSize, ' ');
      bytes.replace(listing::kPathFieldOffset, field.size(), field);
      listing.seekp(static_cast<std::streamoff>(record.index * kRecordSize));
      listing.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(listing.good());
  }
  ASSERT_EQ(fs::file_size(work / "AREAS.LST"), kRecords * kRecordSize);
  // Straddling 2 GiB and 4 GiB, and past 4 GiB.
  ASSERT_LT(marked[0].index * kRecordSize, 2 * kGiB);
  ASSERT_GT((marked[0].index + 1) * kRecordSize, 2 * kGiB);
  ASSERT_LT(marked[1].index * kRecordSize, 4 * kGiB);
  ASSERT_GT((marked[1].index + 1) * kRecordSize, 4 * kGiB);
  ASSERT_GE(marked[2].index * kRecordSize, 4 * kGiB);

  const testing::Ending ending = testing::run_program(work, scratch.path() / "run.txt");
  EXPECT_EQ(ending.exit, exited(0)) << ending.output;
  EXPECT_NE(ending.output.find("* " + std::to_string(kRecords) + " directory... Ok!\n"),
            std::string::npos)
      << ending.output;

  // Each hole's record is its NUL bytes and CR LF; each marked one its path and CR LF.
  const std::string hole_line = std::string(listing::kPathFieldSize, '\0') + "\r\n";
  std::ifstream path_list(work / "PATHS.LST", std::ios::binary);
  std::uint64_t shorter = 0;  // what the marked lines before lack of a hole line's length
  for (const MarkedRecord& record : marked) {
    SCOPED_TRACE(record.path);
    const std::uint64_t start = record.index * hole_line.size() - shorter;
    const std::string expected = record.path + "\r\n";
    std::string found(expected.size(), '?');
    path_list.seekg(static_cast<std::streamoff>(start));
    path_list.read(found.data(), static_cast<std::streamsize>(found.size()));
    EXPECT_EQ(found, expected);
    shorter += hole_line.size() - (record.path.size() + 2);
  }
  EXPECT_EQ(fs::file_size(work / "PATHS.LST"), kRecords * hole_line.size() - shorter);
}

}  // namespace
}  // namespace kovre
