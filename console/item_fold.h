// Writing one item again and again at one place (the conversion's status line, once a
// record) with no more screen work than the display can see. Whatever the display is shown,
// whenever it looks, is what writing every item in turn would have shown; rows that scroll
// off reach it in order, as many of the last ones as it wants.
//
// What the item does is learnt from the first write, not assumed: when it scrolls nothing,
// the screen after many writes is the screen after the last one; when it fills the last row
// and scrolls once (the status row is the last row), the screen after many is the rows of
// the last ones above the last write. Anything else is written item by item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/display.h"
#include "console/screen.h"

namespace kovre::console {

// The items of one batch, all of one length, each made only when it is needed.
class RepeatedItems {
 public:
  virtual ~RepeatedItems() = default;
  virtual std::size_t count() const = 0;
  virtual std::size_t length() const = 0;
  // Puts the bytes of item `index` (from 0) at `item`, which has room for length() of them.
  virtual void make(std::size_t index, char* item) const = 0;
};

class ItemFold {
 public:
  ItemFold(Screen& screen, Display& display) : screen_(screen), display_(display) {}

  // Each item in turn as a move to (row, column) and a write there, one write each.
  void write(int row, int column, const RepeatedItems& items);

 private:
  enum class Effect { kUnknown, kOverwrites, kScrollsOnce, kOther };

  void write_one(const RepeatedItems& items, std::size_t index);
  Effect effect_since(std::uint64_t scrolls_before) const;
  void skip_scrolling(const RepeatedItems& items, std::size_t first, std::size_t count);

  Screen& screen_;
  Display& display_;
  int row_ = 0;
  int column_ = 0;
  std::size_t length_ = 0;
  Effect effect_ = Effect::kUnknown;
  std::string item_;
};

}  // namespace kovre::console
