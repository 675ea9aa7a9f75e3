// A fixture whose tests run in a fresh temporary directory, the current directory for the
// test's duration and removed after it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace kovre::testing {

class ScratchDirectory : public ::testing::Test {
 public:
  // Creates the file and any directories on its way.
  static void write_file(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // "" for a file that is not there.
  static std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    return std::move(bytes).str();
  }

 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovre-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// For tests that run the program: it works in work_, and what the test keeps (transcripts,
// notes) stays beside that folder in root_.
class ProgramFolder : public ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    work_ = root_ / "work";
    std::filesystem::create_directory(work_);
  }

  std::filesystem::path work_;
};

}  // namespace kovre::testing
