// Passes the rows that scroll off a screen on to an observer (a display) and keeps them,
// oldest first, for the checks of what reached the scrollback.
#pragma once

#include <vector>

#include "console/screen.h"

namespace kovre::testing {

class NotedScroll final : public console::ScrollObserver {
 public:
  explicit NotedScroll(console::ScrollObserver& next) : next_(next) {}
  void row_scrolled_off(const console::Row& row) override {
    next_.row_scrolled_off(row);
    scrolled.push_back(row);
  }
  std::vector<console::Row> scrolled;

 private:
  console::ScrollObserver& next_;
};

}  // namespace kovre::testing
