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

  Outcome<std::uint64_t> measure(const std::string& name) override;
  ErrorNumber remove(const std::string& name) override;
  ErrorNumber rename(const std::string& from, const std::string& to) override;
  Outcome<std::unique_ptr<InputFile>> open_input(const std::string& name) override;
  Outcome<std::unique_ptr<OutputFile>> create_output(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
  // fsync on the folder.
  ErrorNumber flush_folder(const std::string& name) override;
  std::string spelling(const std::string& name) override;
  // The named file's name upper-cased and "+new", in its folder: PATHS.LST+new.
  std::string temporary_name(const std::string& name) override;
  // An advisory lock (flock) on the temporary file, made when missing.
  std::unique_ptr<Lock> lock(const std::string& name) override;

 private:
  // Where a name, or a temporary name made from one, is on the host.
  Outcome<std::string> host_path(const std::string& name);

  NameResolver names_;
};

}  // namespace kovre::host
