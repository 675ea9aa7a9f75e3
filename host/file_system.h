// The file operations the program needs, on names as the program composes them: code page
// 850 byte strings in DOS form ("C:\DATA\PATHS.LST", "..\AREAS.LST"). Every call reports
// failure as the numbered error the program raises for it (kNoError on success), so the run
// sequence can be driven through any failure by a test implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "failure/error_number.h"
#include "failure/outcome.h"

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

  // Opens the named file for read and write, falling back to write only and then read only
  // when access is refused (by the file's mode, by a read-only file system, or by another
  // process that holds the file open and shares only reading with others), and returns its
  // length; the file is closed again before returning. A file that is not there is
  // kFileNotFound, and nothing is created.
  virtual Outcome<std::uint64_t> measure(const std::string& name) = 0;
  virtual ErrorNumber remove(const std::string& name) = 0;
  // Never replaces an existing file: an existing target is kFileAlreadyExists.
  virtual ErrorNumber rename(const std::string& from, const std::string& to) = 0;
  // Opens for reading only; the file is never created or changed.
  virtual Outcome<std::unique_ptr<InputFile>> open_input(const std::string& name) = 0;
  // Creates the file anew (empty) for sequential output.
  virtual Outcome<std::unique_ptr<OutputFile>> create_output(const std::string& name) = 0;
  // Returns whether both names mean one existing file (the same name, or one host file).
  virtual bool same_file(const std::string& a, const std::string& b) = 0;
  // Waits until the changes made so far to the entries of the named file's folder (files made,
  // renamed or removed there) are on the disk, so that a power cut after this keeps them.
  virtual ErrorNumber flush_folder(const std::string& name) = 0;
  // Returns the name as the file system spells it: each part that names an existing entry
  // (found by any case) as that entry is spelt, the others as given.
  virtual std::string spelling(const std::string& name) = 0;

  // The name a new version of the named file is written under until it is whole, and then
  // renamed from, so that the named file is only ever the old version or the whole new one.
  // It is in the same folder (the rename is one atomic step), the same from run to run for
  // one name (what a killed run left, the next run finds), and out of reach of every name the
  // program reads, so it never is a user's file. Every call above takes it.
  virtual std::string temporary_name(const std::string& name) = 0;

  // Takes, without waiting, the lock that keeps two runs from working on one file at once, and
  // returns it; returns null when another process holds it. The operating system drops it
  // when the process ends, so a killed run leaves none. The lock may live on the temporary
  // file, which it then makes empty or finds left by a killed run: either way the caller
  // writes that file or removes it, and no other file is made. Where no lock can be had (a
  // folder that cannot be written, a file system without locks), the lock returned holds
  // nothing, and the calls that follow meet the cause and report it.
  virtual std::unique_ptr<Lock> lock(const std::string& name) = 0;
};

}  // namespace kovre::host
