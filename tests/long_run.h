// A conversion long enough to be caught in the middle: a listing of millions of records made
// as a sparse file, so it costs no disk. Every path is 30 NUL bytes (only blanks are trimmed),
// so every line of the path list is those and CR LF.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "scratch_folder.h"

namespace kovre::testing {

// For a run that is cut short, so its length costs nothing.
inline constexpr std::uint64_t kCutShortRecords = 3'000'000;
// For a run that goes on to its end: long enough still to be caught in the middle.
inline constexpr std::uint64_t kRunToTheEndRecords = 1'000'000;

// How the run ended, as the folder shows it.
enum class LongRunEnd {
  kFinished,     // the new path list whole, the old one its backup
  kInterrupted,  // the old path list back in its place, no backup, no new list
  kKilled,       // the old path list set aside, the new one cut short under its temporary name
};

// The name the new path list has until it is whole.
inline constexpr std::string_view kTemporaryPathList = "PATHS.LST+new";
// The name the old path list has while the new one is written, when there is no older backup.
inline constexpr std::string_view kSetAsidePathList = "PATHS.LST+old";

class LongRun {
 public:
  static constexpr std::string_view kOldPathList = "\\OLD\\ONE\r\n\\OLD\\TWO\r\n";

  // Puts the configuration file, the listing and an old path list in the work folder.
  LongRun(std::filesystem::path work, std::uint64_t records)
      : work_(std::move(work)), records_(records) {
    write_file(work_ / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
    write_file(work_ / "PATHS.LST", kOldPathList);
    write_file(work_ / "AREAS.LST", "");
    std::filesystem::resize_file(work_ / "AREAS.LST", records_ * 96);
  }

  // The old path list is set aside now, so the conversion has begun, or is about to.
  bool rotated() const {
    return !std::filesystem::exists(work_ / "PATHS.LST") &&
           std::filesystem::exists(work_ / kSetAsidePathList);
  }

  // The first lines of the new path list have reached the disk, so the conversion is under
  // way.
  bool converting() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(work_ / kTemporaryPathList, error);
    return !error && size > 0;
  }

  // The path list, its backup and the new list under its temporary name, as the run's end
  // leaves them.
  void expect_files(LongRunEnd end) const {
    const std::filesystem::path temporary = work_ / kTemporaryPathList;
    switch (end) {
      case LongRunEnd::kFinished:
        EXPECT_EQ(read_file(work_ / "PATHS.BAK"), kOldPathList);
        expect_lines(read_file(work_ / "PATHS.LST"), records_ * kLine.size());
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(work_ / kSetAsidePathList));
        break;
      case LongRunEnd::kInterrupted:
        EXPECT_EQ(read_file(work_ / "PATHS.LST"), kOldPathList);
        EXPECT_FALSE(std::filesystem::exists(work_ / "PATHS.BAK"));
        EXPECT_FALSE(std::filesystem::exists(temporary));
        break;
      case LongRunEnd::kKilled: {
        EXPECT_EQ(read_file(work_ / kSetAsidePathList), kOldPathList);
        EXPECT_FALSE(std::filesystem::exists(work_ / "PATHS.LST"));
        EXPECT_FALSE(std::filesystem::exists(work_ / "PATHS.BAK"));
        const std::string cut = read_file(temporary);
        ASSERT_LT(cut.size(), records_ * kLine.size());
        expect_lines(cut, cut.size());
        break;
      }
    }
  }

 private:
  // The first lines of the listing's path list, `size` bytes of them.
  static void expect_lines(const std::string& path_list, std::uint64_t size) {
    ASSERT_FALSE(path_list.empty());
    EXPECT_EQ(path_list.size(), size);
    // Compared in blocks of lines, which is quick.
    std::string lines;
    for (int i = 0; i < 4096; ++i) lines += kLine;
    for (std::size_t at = 0; at < path_list.size(); at += lines.size()) {
      const std::string_view block = std::string_view(path_list).substr(at, lines.size());
      if (block != std::string_view(lines).substr(0, block.size())) {
        ADD_FAILURE() << "a line after line " << at / kLine.size() << " is not the listing's";
        return;
      }
    }
  }

  inline static const std::string kLine = std::string(30, '\0') + "\r\n";

  std::filesystem::path work_;
  std::uint64_t records_;
};

}  // namespace kovre::testing
