// What a call that can fail gives back: its value, or the error number the program raises for
// the failure (kNoError when there is none).
#pragma once

#include <optional>
#include <utility>

#include "failure/error_number.h"
#include "failure/fatal_error.h"
#include "failure/site.h"

namespace kovre::failure {

template <typename T>
struct [[nodiscard]] Outcome {
  T value{};
  ErrorNumber error = kNoError;

  // The value; the error, if any, is raised at the call's site, as the call.
  [[nodiscard]] T or_raise(Site site, const Call& call) && {
    check(site, error, call);
    return std::move(value);
  }

  // The value, or nothing when the file is not there (kFileNotFound); any other error is
  // raised at the call's site.
  [[nodiscard]] std::optional<T> found_or_raise(Site site, const Call& call) && {
    if (error == failure::error::kFileNotFound) return std::nullopt;
    check(site, error, call);
    return std::move(value);
  }
};

}  // namespace kovre::failure
