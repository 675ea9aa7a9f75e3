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

// How the run ended, as its path list shows it.
enum class LongRunEnd {
  kFinished,     // every line
  kInterrupted,  // fewer lines, each one whole: what was converted was written out
  kKilled,       // fewer lines, the last perhaps cut short
};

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

  // The first lines of the new path list have reached the disk, so the conversion is under
  // way: the path list is longer than the old one (the rotation's probe makes an empty backup
  // while the old path list is still there).
  bool converting() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(work_ / "PATHS.LST", error);
    return !error && size > kOldPathList.size();
  }

  // The old path list is the backup, whole, and the new one holds the lines the run's end
  // leaves.
  void expect_files(LongRunEnd end) const {
    EXPECT_EQ(read_file(work_ / "PATHS.BAK"), kOldPathList);
    const std::string path_list = read_file(work_ / "PATHS.LST");
    ASSERT_FALSE(path_list.empty());
    if (end == LongRunEnd::kFinished) {
      EXPECT_EQ(path_list.size(), records_ * kLine.size());
    } else {
      EXPECT_LT(path_list.size(), records_ * kLine.size());
    }
    if (end != LongRunEnd::kKilled) {
      EXPECT_EQ(path_list.size() % kLine.size(), 0u);
    }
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

 private:
  inline static const std::string kLine = std::string(30, '\0') + "\r\n";

  std::filesystem::path work_;
  std::uint64_t records_;
};

}  // namespace kovre::testing
