// Checks that an action raises a numbered error at a given site.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "failure/fatal_error.h"

namespace kovre::testing {

template <typename Action>
void expect_fatal(Action&& action, failure::ErrorNumber number, failure::Site site,
                  std::string_view what = "") {
  try {
    action();
    ADD_FAILURE() << what << ": no error raised";
  } catch (const failure::FatalError& error) {
    EXPECT_EQ(int{error.number}, int{number}) << what;
    EXPECT_EQ(error.site, site) << what;
  }
}

}  // namespace kovre::testing
