// Raising a numbered error. Nothing in the program catches one: the entry point turns it into
// the fatal report and exit status 255, and, where standard error is not the screen, into one
// line there that names the operation, the file and the reason (failure/diagnostic.h).
#pragma once

#include <string>
#include <string_view>

#include "failure/error_number.h"
#include "failure/hint.h"
#include "failure/operation.h"
#include "failure/site.h"

namespace kovre::failure {

// The call that may fail, as its raise names it: what it does, to which file (named as
// kovre.cnf writes it, a work file with its suffix), for a rename the name it gives, and the
// hint its failure gets where that has one sure cause. The names are copied only when the
// call fails.
struct Call {
  Operation operation;
  std::string_view file = {};
  std::string_view target = {};
  Hint hint = Hint::kNone;
};

struct FatalError {
  ErrorNumber number;
  Site site;
  Operation operation;
  std::string file = {};
  std::string target = {};
  // Set by a raise that knows the cause for certain; others come from the number.
  Hint hint = Hint::kNone;
};

[[noreturn]] inline void raise(Site site, ErrorNumber number, const Call& call) {
  throw FatalError{number, site, call.operation, std::string(call.file),
                   std::string(call.target), call.hint};
}

// For host calls that return an error number: raises it unless it is kNoError.
inline void check(Site site, ErrorNumber number, const Call& call) {
  if (number != kNoError) [[unlikely]] raise(site, number, call);
}

}  // namespace kovre::failure
