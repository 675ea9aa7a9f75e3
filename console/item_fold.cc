#include "console/item_fold.h"

#include <algorithm>
#include <string_view>

namespace kovre::console {
namespace {

Row row_of(std::string_view bytes, Colour colour) {
  Row row;
  for (std::size_t i = 0; i < row.size(); ++i) {
    row[i] = Cell{static_cast<std::uint8_t>(bytes[i]), colour};
  }
  return row;
}

bool row_holds(const Row& row, std::string_view bytes, Colour colour) {
  return row == row_of(bytes, colour);
}

}  // namespace

void ItemFold::write(int row, int column, const RepeatedItems& items) {
  if (row != row_ || column != column_ || items.length() != length_) {
    row_ = row;
    column_ = column;
    length_ = items.length();
    effect_ = Effect::kUnknown;
    item_.resize(length_);
  }
  const std::size_t count = items.count();
  for (std::size_t done = 0; done < count;) {
    // Writes the display will not look at fold into the one after them.
    const bool folds = effect_ == Effect::kOverwrites || effect_ == Effect::kScrollsOnce;
    const std::uint64_t unlooked = folds ? display_.writes_unlooked() : 0;
    const std::size_t writes =
        unlooked >= count - done ? count - done : static_cast<std::size_t>(unlooked) + 1;
    const std::size_t last = done + writes - 1;
    if (effect_ == Effect::kScrollsOnce) skip_scrolling(items, done, writes - 1);
    const std::uint64_t scrolls_before = screen_.scrolls();
    write_one(items, last);
    if (effect_ == Effect::kUnknown) effect_ = effect_since(scrolls_before);
    display_.changed_by(screen_, writes);
    done += writes;
  }
}

void ItemFold::write_one(const RepeatedItems& items, std::size_t index) {
  items.make(index, item_.data());
  screen_.move_to(row_, column_);
  screen_.write(item_);
}

// The item scrolls once from the start of the last row when its first 80 bytes stand, after
// the scroll, on the row above the last: then each write of it pushes one row off the top
// and leaves its own row just above the last.
ItemFold::Effect ItemFold::effect_since(std::uint64_t scrolls_before) const {
  const std::uint64_t scrolled = screen_.scrolls() - scrolls_before;
  if (scrolled == 0) return Effect::kOverwrites;
  const int last = screen_.rows();
  if (scrolled == 1 && last > 1 && row_ == last && column_ == 1 && length_ >= kColumns &&
      row_holds(screen_.row(last - 1), item_, screen_.colour())) {
    return Effect::kScrollsOnce;
  }
  return Effect::kOther;
}

// Does what writing the `count` items from `first` on does, but for the last row, which the
// write after them covers whole: first the screen's rows above the last scroll off, then the
// rows of the items, and the last of those stand above the last row.
void ItemFold::skip_scrolling(const RepeatedItems& items, std::size_t first, std::size_t count) {
  if (count == 0) return;
  const auto above_last = static_cast<std::size_t>(screen_.rows() - 1);
  const Colour colour = screen_.colour();
  // The write after these sends one more row off.
  const std::uint64_t wanted = display_.rows_wanted();
  const auto told =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, wanted == 0 ? 0 : wanted - 1));
  for (std::size_t leaving = count - told; leaving < count; ++leaving) {
    if (leaving < above_last) {
      display_.row_scrolled_off(screen_.row(static_cast<int>(leaving) + 1));
    } else {
      items.make(first + leaving - above_last, item_.data());
      display_.row_scrolled_off(row_of(item_, colour));
    }
  }
  screen_.scroll_unobserved(count);
  const std::size_t shown = std::min(count, above_last);
  for (std::size_t i = 0; i < shown; ++i) {
    items.make(first + count - shown + i, item_.data());
    screen_.move_to(static_cast<int>(above_last + 1 - shown + i), 1);
    screen_.write(std::string_view(item_).substr(0, kColumns));
  }
}

}  // namespace kovre::console
