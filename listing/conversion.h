// The conversion of a directory listing into a path list: one line per record, each path
// shown in turn on a status line, then a summary over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"
#include "host/file_system.h"

namespace kovre::listing {

// What a conversion leaves behind: both files still open, for the run's end to close.
struct Conversion {
  std::unique_ptr<host::InputFile> listing;
  std::unique_ptr<host::OutputFile> path_list;
  std::uint64_t records = 0;
};

// Reads every whole record of the listing into a new path list. A partial record at the end
// of the listing is left out. The status line is the row and column the cursor stands at when
// the conversion starts; the cursor ends at the start of the row after the summary. An
// interrupt stops it before the next record with host::Interrupted; the lines converted until
// then are written out as the path list is closed.
Conversion convert(console::Console& console, host::FileSystem& files,
                   const std::string& listing_name, const std::string& path_list_name);

}  // namespace kovre::listing
