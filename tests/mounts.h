// Small file systems mounted for a test (root only), each unmounted when this goes.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kovre::testing {

class Mounts {
 public:
  Mounts() = default;
  Mounts(const Mounts&) = delete;
  Mounts& operator=(const Mounts&) = delete;
  ~Mounts() {
    for (const std::filesystem::path& mount_point : mounted_) {
      ::umount2(mount_point.c_str(), MNT_DETACH);
    }
  }

  // Mounts a tmpfs of the given size at the folder, made if need be; returns false when this
  // process may not mount one (error() says why).
  bool tmpfs(const std::filesystem::path& folder, std::string_view size) {
    std::filesystem::create_directories(folder);
    const std::string options = "size=" + std::string(size);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return failed();
    mounted_.push_back(folder);
    return true;
  }

  bool remount_read_only(const std::filesystem::path& folder) {
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return failed();
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool failed() {
    error_ = std::strerror(errno);
    return false;
  }

  std::vector<std::filesystem::path> mounted_;
  std::string error_;
};

}  // namespace kovre::testing
