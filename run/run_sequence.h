// The whole run, top to bottom: the banner, the checks of the configuration file and the
// listing, the rotation of the path list to its backup, the conversion and the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "host/file_system.h"
#include "run/refusals.h"

namespace kovre::run {

// Exit statuses of the endings the run chooses itself.
inline constexpr int kNormalEnd = 0;
inline constexpr int kErrorExit = 1;

// Written before the backup line by a run that first finished or undid what a killed run left.
inline constexpr std::string_view kSettledLine =
    "* A killed run's rotation was finished or undone.";

// What the error exit refused, and the file it names: as the screen shows it and as kovre.cnf
// writes it.
struct Refused {
  Refusal refusal;
  std::string shown;
  std::string written;
};

// How the run ended by its own choice: the exit status, and for the error exit its refusal.
struct Ending {
  int status;
  std::optional<Refused> refused;
};

// Runs the whole sequence on the screen and the files, rotating the path list to its backup and
// writing it anew from the listing, and returns how it ended. A failure no check foresees
// propagates as failure::FatalError; an interrupt, seen between two phases or two records, as
// host::Interrupted. Either of them after the rotation first puts the old path list back.
Ending rebuild_path_list(console::Console& console, host::FileSystem& files);

}  // namespace kovre::run
