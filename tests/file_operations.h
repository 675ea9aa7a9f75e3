// The file system's calls that take one name, as a table: for checking that every call answers
// a name alike.
#pragma once

#include <functional>
#include <string>

#include "host/file_system.h"

namespace kovre::testing {

struct FileOperation {
  const char* what;
  std::function<failure::ErrorNumber(host::FileSystem&, const std::string&)> call;
};

inline const FileOperation kFileOperations[] = {
    {"measure",
     [](host::FileSystem& files, const auto& name) {
       return files.measure(host::FileName(name)).error;
     }},
    {"remove",
     [](host::FileSystem& files, const auto& name) { return files.remove(host::FileName(name)); }},
    {"rename",
     [](host::FileSystem& files, const auto& name) {
       return files.rename(host::FileName(name), host::FileName("MOVED"));
     }},
    {"open_input",
     [](host::FileSystem& files, const auto& name) {
       return files.open_input(host::FileName(name)).error;
     }},
    {"create_output",
     [](host::FileSystem& files, const auto& name) {
       return files.create_output(host::FileName(name)).error;
     }},
};

}  // namespace kovre::testing
