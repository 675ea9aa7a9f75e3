// The conversion of a directory listing into a path list: one line per record, each path
// shown in turn on a status line, then a summary over it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "host/file_system.h"

namespace kovre::listing {

struct Converted {
  std::uint64_t records;
  // Where the status line is, and the summary goes.
  int status_row;
  int status_column;
};

// The two files' names, as a failure names them.
struct FileNames {
  std::string_view listing;
  std::string_view path_list;
};

// Reads every whole record of the open listing into the open, empty path list, showing each
// path on the status line: the row and column the cursor stands at when the conversion starts.
// A partial record at the end of the listing is left out. Both files stay open for their owner
// to close, and the summary waits for summarise(), so that the owner can make sure of the path
// list first. An interrupt stops it before the next record with host::Interrupted.
Converted convert(console::Console& console, host::InputFile& listing,
                  host::OutputFile& path_list, FileNames names);

// Writes the summary over the last status item; the cursor ends at the start of the row after
// it.
void summarise(console::Console& console, const Converted& converted);

}  // namespace kovre::listing
