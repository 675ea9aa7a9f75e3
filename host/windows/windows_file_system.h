// The file system of a Windows host, through the wide-character Win32 calls (the narrow ones
// would read names in the ANSI code page). Only disk files are opened, created, deleted or
// renamed, and a file with the read-only attribute is never deleted or overwritten, whoever
// runs. A hardware error fails its call at once: the system never stops to ask the user.
#pragma once

#include "host/file_system.h"
#include "host/windows/wide_names.h"

namespace kovre::host {

class WindowsFileSystem final : public FileSystem {
 public:
  WindowsFileSystem();

  Outcome<std::uint64_t> measure(const std::string& name) override;
  ErrorNumber remove(const std::string& name) override;
  ErrorNumber rename(const std::string& from, const std::string& to) override;
  Outcome<std::unique_ptr<InputFile>> open_input(const std::string& name) override;
  Outcome<std::unique_ptr<OutputFile>> create_output(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
  // Nothing to wait for: renames write through.
  ErrorNumber flush_folder(const std::string& name) override;
  std::string spelling(const std::string& name) override;
  // The named file's name upper-cased and "+new", in its folder: PATHS.LST+new.
  std::string temporary_name(const std::string& name) override;
  // A lock (LockFileEx) on the temporary file, made when missing.
  std::unique_ptr<Lock> lock(const std::string& name) override;

 private:
  // Where a name, or a temporary name made from one, is on the host.
  Outcome<std::wstring> host_path(const std::string& name);

  WideNames names_;
};

}  // namespace kovre::host
