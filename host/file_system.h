// The file operations the program needs, on names as the program composes them: code page
// 850 byte strings in DOS form ("C:\DATA\PATHS.LST", "..\AREAS.LST"). Every call reports
// failure as the numbered error the program raises for it (kNoError on success), so the run
// sequence can be driven through any failure by a test implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "failure/error_number.h"
#include "failure/outcome.h"
#include "host/file_name.h"

namespace kovre::host {

using failure::ErrorNumber;
using failure::Outcome;

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to buffer.size() bytes and returns how many it read; a count of 0 with kNoError
  // is the end of the file.
  virtual Outcome<std::size_t> read(std::span<char> buffer) = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of the bytes or fails; the bytes may sit in a buffer until close().
  virtual ErrorNumber write(std::string_view bytes) = 0;
  // Writes out what is buffered, waits until the file's bytes are on the disk (so that a power
  // cut after this loses none of them) and closes; later calls do nothing and return kNoError.
  virtual ErrorNumber close() = 0;
};

// Held until destroyed, or until the process ends however it ends.
class Lock {
 public:
  virtual ~Lock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Every call takes a named file or a work file (host/file_name.h).

  // Returns the length of the named file, which this process may read or write; nothing asks
  // for write access, so a file that is only read is never opened for writing (a running
  // program, one another process holds a lease on or shares only for reading is measured). A
  // file that is not there is kFileNotFound, and nothing is created.
  virtual Outcome<std::uint64_t> measure(const FileName& name) = 0;
  // Deletes the file; once it returns kNoError its name is free, even while another process
  // still holds the file open.
  virtual ErrorNumber remove(const FileName& name) = 0;
  // Why remove() would refuse the file, without removing: kNoError when it may remove it, else
  // the refusal it would answer (kPathFileAccessError for a file that is read-only or no
  // regular file, kFileNotFound for one that is not there).
  virtual ErrorNumber removal_refusal(const FileName& name) = 0;
  // Never replaces an existing file: an existing target is kFileAlreadyExists.
  virtual ErrorNumber rename(const FileName& from, const FileName& to) = 0;
  // Opens for reading only; the file is never created or changed.
  virtual Outcome<std::unique_ptr<InputFile>> open_input(const FileName& name) = 0;
  // Creates a new, empty file for sequential output; an existing file is never opened, so
  // a write never reaches a file by a second name. At the new version's name whatever stands
  // there is cleared first, by its name (host/new_file.h); at any other name an existing
  // file is kFileAlreadyExists.
  virtual Outcome<std::unique_ptr<OutputFile>> create_output(const FileName& name) = 0;
  // Returns whether both names mean one existing file (the same name, or one host file).
  virtual bool same_file(const FileName& a, const FileName& b) = 0;
  // Waits until the changes made so far to the entries of the named file's folder (files made,
  // renamed or removed there) are on the disk, so that a power cut after this keeps them.
  virtual ErrorNumber flush_folder(const FileName& name) = 0;
  // Returns the name as the file system spells it: each part that names an existing entry
  // (found by any case) as that entry is spelt, the others as given. For a work file set
  // aside, the name it stands beside so spelt, its last part as the work file's name on disk
  // spells it (the rule of both hosts, in file_system.cc).
  std::string spelling(const FileName& name);

  // Takes, without waiting, the lock that keeps two runs from working in the named file's
  // folder at once, and returns it; returns null when another process holds it. It lives on
  // nothing a run renames or removes (the folder itself on POSIX, a lock file of its own on
  // Windows), so it stays put from before the first look at the folder until it is released,
  // and the operating system drops it when the process ends, so a killed run leaves none.
  // Only the folder is looked up. Where the lock cannot be had (a folder that cannot be
  // opened, a file system without locks) the error is returned and nothing is left.
  virtual Outcome<std::unique_ptr<Lock>> lock(const FileName& name) = 0;

 protected:
  // The named file's name (no work file) as the file system spells it.
  virtual std::string spelling_of_named(const std::string& name) = 0;
  // The last part of a work file's name as it is on disk, in code page 850, or nothing when
  // it is not there.
  virtual std::optional<std::string> part_on_disk(const FileName& work_file) = 0;
};

}  // namespace kovre::host
