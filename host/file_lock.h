// The lock both hosts give: the host's open file (its handle owned, closed as it goes), whose
// lock the system drops when it is closed or the process ends.
#pragma once

#include <utility>

#include "host/file_system.h"

namespace kovre::host {

template <typename File>
class FileLock final : public Lock {
 public:
  explicit FileLock(File file) : file_(std::move(file)) {}

 private:
  File file_;
};

}  // namespace kovre::host
