// The conversion of a directory listing into a path list: one line per record, each path
// shown in turn on a status line, then a summary over it.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "host/file_system.h"

namespace kovre::listing {

// Reads every whole record of the open listing into the open, empty path list and returns the
// number of records converted. A partial record at the end of the listing is left out. The
// status line is the row and column the cursor stands at when the conversion starts; the
// cursor ends at the start of the row after the summary. Both files stay open for their owner
// to close. An interrupt stops it before the next record with host::Interrupted; the lines
// converted until then are written out as the path list is closed.
std::uint64_t convert(console::Console& console, host::InputFile& listing,
                      host::OutputFile& path_list);

}  // namespace kovre::listing
