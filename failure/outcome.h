// What a call that can fail gives back: its value, or the error number the program raises for
// the failure (kNoError when there is none).
#pragma once

#include "failure/error_number.h"

namespace kovre::failure {

template <typename T>
struct Outcome {
  T value{};
  ErrorNumber error = kNoError;
};

}  // namespace kovre::failure
