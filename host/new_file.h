// How both hosts make a file: always a new one, never an existing file opened for writing, so
// that no second name on a file (a user's link, a rename that stopped half way) lets a write
// reach it. Each host gives the system calls.
#pragma once

#include "host/file_system.h"

namespace kovre::host {

// What stands at a name, as the entry itself is (a link is not followed): nothing, a folder, a
// read-only file, or anything else (a file, a link, a FIFO).
enum class Standing { kNothing, kFolder, kReadOnlyFile, kOther };

// Clears the new version's name before its file is made there. What stands at that name is
// a killed run's leftover or another hand's, never a file of the user's: it goes by its name,
// so a link goes and what it leads to stays, and an empty folder goes too. A read-only file
// stays, as a read-only file does everywhere, and so does a folder that holds anything: both
// are kPathFileAccessError.
//   look()            the Standing at the name, or the error of looking
//   remove_folder()   removes an empty folder (a host refuses one that holds anything)
//   remove_entry()    removes any other entry by its name
template <typename Look, typename RemoveFolder, typename RemoveEntry>
ErrorNumber clear_new_version_name(Look look, RemoveFolder remove_folder,
                                   RemoveEntry remove_entry) {
  const Outcome<Standing> found = look();
  if (found.error != failure::kNoError) return found.error;
  switch (found.value) {
    case Standing::kNothing: return failure::kNoError;
    case Standing::kReadOnlyFile: return failure::error::kPathFileAccessError;
    case Standing::kFolder: {
      const ErrorNumber removed = remove_folder();
      // A folder that holds anything is no leftover of the program's.
      return removed == failure::error::kFileAlreadyExists
                 ? failure::error::kPathFileAccessError
                 : removed;
    }
    case Standing::kOther: return remove_entry();
  }
  return failure::error::kPathFileAccessError;
}

}  // namespace kovre::host
