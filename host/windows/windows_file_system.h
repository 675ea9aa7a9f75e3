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

  Outcome<std::uint64_t> measure(const FileName& name) override;
  ErrorNumber remove(const FileName& name) override;
  ErrorNumber removal_refusal(const FileName& name) override;
  ErrorNumber rename(const FileName& from, const FileName& to) override;
  Outcome<std::unique_ptr<InputFile>> open_input(const FileName& name) override;
  Outcome<std::unique_ptr<OutputFile>> create_output(const FileName& name) override;
  bool same_file(const FileName& a, const FileName& b) override;
  ErrorNumber flush_folder(const FileName& name) override;
  // The folder's lock file (kovre+lock), opened without sharing and deleted on close.
  Outcome<std::unique_ptr<Lock>> lock(const FileName& name) override;

 protected:
  std::string spelling_of_named(const std::string& name) override;
  std::optional<std::string> part_on_disk(const FileName& work_file) override;

 private:
  // Where a named file or a work file is on the host.
  Outcome<std::wstring> host_path(const FileName& name);
  // The host path of a file that may be deleted, or why it may not be.
  Outcome<std::wstring> removable_path(const FileName& name);

  WideNames names_;
};

}  // namespace kovre::host
