// Files on disk for tests: whole files read and written, a scratch folder that lives as long as
// its owner, and the folders a test runs the program in.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace kovre::testing {

// Creates the file and any directories on its way.
inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the file's bytes, or "" for a file that is not there.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  return std::move(bytes).str();
}

// A fresh folder in the system's temporary directory (or in `base`), removed with all it holds
// when this goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / ("kovre-test-" + std::to_string(seed()));
      if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no scratch folder could be made");
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  // Returns the path of a new, empty folder of that name inside.
  std::filesystem::path folder(std::string_view name) const {
    const std::filesystem::path made = path_ / name;
    std::filesystem::create_directories(made);
    return made;
  }

 private:
  std::filesystem::path path_;
};

// Makes a folder the current directory while it lives, so relative names land in it.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  ~CurrentDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Where a test runs the program: `work` is the program's folder, and what the test keeps
// beside it (transcripts, notes, a tmux socket) goes in `root`, the current directory.
struct RunFolder {
  ScratchFolder scratch;
  CurrentDirectory here{scratch.path()};
  std::filesystem::path root = scratch.path();
  std::filesystem::path work = scratch.folder("work");
};

}  // namespace kovre::testing
