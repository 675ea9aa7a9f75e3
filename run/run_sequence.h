// The whole run, top to bottom: the banner, the checks of the configuration file and the
// listing, the rotation of the path list to its backup, the conversion and the end.
#pragma once

#include "console/console.h"
#include "host/file_system.h"

namespace kovre::run {

// Exit statuses of the endings the run chooses itself.
inline constexpr int kNormalEnd = 0;
inline constexpr int kErrorExit = 1;

// Runs the whole sequence on the screen and the files, rotating the path list to its backup and
// writing it anew from the listing, and returns the exit status. A failure no check foresees
// propagates as failure::FatalError; an interrupt, seen between two phases or two records, as
// host::Interrupted. Either of them after the rotation first puts the old path list back.
int rebuild_path_list(console::Console& console, host::FileSystem& files);

}  // namespace kovre::run
