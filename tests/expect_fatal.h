// Checks that an action raises a numbered error at a given site, and what it names.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "failure/fatal_error.h"

namespace kovre::testing {

// What the raise names besides its number and site, where the test looks at it.
struct Named {
  std::optional<std::string> file = std::nullopt;
  std::optional<std::string> target = std::nullopt;
  std::optional<failure::Hint> hint = std::nullopt;
};

template <typename Action>
void expect_fatal(Action&& action, failure::ErrorNumber number, failure::Site site,
                  std::string_view what = "", const Named& named = {}) {
  try {
    action();
    ADD_FAILURE() << what << ": no error raised";
  } catch (const failure::FatalError& error) {
    EXPECT_EQ(int{error.number}, int{number}) << what;
    EXPECT_EQ(error.site, site) << what;
    EXPECT_EQ(named.file.value_or(error.file), error.file) << what;
    EXPECT_EQ(named.target.value_or(error.target), error.target) << what;
    EXPECT_EQ(named.hint.value_or(error.hint), error.hint) << what;
  }
}

}  // namespace kovre::testing
