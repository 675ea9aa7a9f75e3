// Raising a numbered error. Nothing in the program catches one: the entry point turns it into
// the fatal report and exit status 255.
#pragma once

#include "failure/error_number.h"
#include "failure/site.h"

namespace kovre::failure {

struct FatalError {
  ErrorNumber number;
  Site site;
};

[[noreturn]] inline void raise(Site site, ErrorNumber number) { throw FatalError{number, site}; }

// For host calls that return an error number: raises it unless it is kNoError.
inline void check(Site site, ErrorNumber number) {
  if (number != kNoError) raise(site, number);
}

}  // namespace kovre::failure
