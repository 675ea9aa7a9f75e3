// The file system of a POSIX host. Names are resolved by one NameResolver for the object's
// whole life; only regular files are opened, created, deleted or renamed, and a read-only
// file (no write permission for its owner) is never deleted or overwritten, whoever runs.
#pragma once

#include "host/posix/name_resolver.h"
#include "host/file_system.h"

namespace kovre::host {

class PosixFileSystem final : public FileSystem {
 public:
  // Ignores SIGXFSZ for the whole process: a write past the file size limit then fails with
  // EFBIG (disk full) instead of ending the process with no report.
  PosixFileSystem();

  Outcome<std::uint64_t> measure(const FileName& name) override;
  ErrorNumber remove(const FileName& name) override;
  ErrorNumber removal_refusal(const FileName& name) override;
  ErrorNumber rename(const FileName& from, const FileName& to) override;
  Outcome<std::unique_ptr<InputFile>> open_input(const FileName& name) override;
  Outcome<std::unique_ptr<OutputFile>> create_output(const FileName& name) override;
  bool same_file(const FileName& a, const FileName& b) override;
  // fsync on the folder.
  ErrorNumber flush_folder(const FileName& name) override;
  // An advisory lock (flock) on the folder, open as a directory.
  Outcome<std::unique_ptr<Lock>> lock(const FileName& name) override;

 protected:
  std::string spelling_of_named(const std::string& name) override;
  std::optional<std::string> part_on_disk(const FileName& work_file) override;

 private:
  // Where a named file or a work file is on the host.
  Outcome<std::string> host_path(const FileName& name);
  // The host path of a file that may be deleted, or why it may not be.
  Outcome<std::string> removable_path(const FileName& name);

  NameResolver names_;
};

}  // namespace kovre::host
