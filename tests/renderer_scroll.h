// Hands the rows that scroll off a screen to a terminal renderer, as the terminal display
// does, and keeps them, oldest first, for the checks of what reached the scrollback.
#pragma once

#include <vector>

#include "console/screen.h"
#include "console/terminal_renderer.h"

namespace kovre::testing {

class RendererScroll final : public console::ScrollObserver {
 public:
  explicit RendererScroll(console::TerminalRenderer& renderer) : renderer_(renderer) {}
  void row_scrolled_off(const console::Row& row) override {
    renderer_.scroll_off(row);
    scrolled.push_back(row);
  }
  std::vector<console::Row> scrolled;

 private:
  console::TerminalRenderer& renderer_;
};

}  // namespace kovre::testing
