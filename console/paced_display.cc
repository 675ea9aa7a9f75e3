#include "console/paced_display.h"

#include <algorithm>
#include <utility>

namespace kovre::console {

PacedDisplay::PacedDisplay(std::unique_ptr<DrawingSurface> surface, int rows, Clock clock,
                           std::optional<TerminalSize> size, TerminalCheck check)
    : surface_(std::move(surface)),
      pacing_(std::move(clock)),
      check_(std::move(check)),
      model_rows_(rows) {
  resize(size.value_or(TerminalSize{rows, kColumns}));
}

void PacedDisplay::row_scrolled_off(const Row& row) {
  if (scrolled_.size() < kScrollbackRows) {
    scrolled_.push_back(row);
    return;
  }
  scrolled_[oldest_] = row;
  oldest_ = oldest_ + 1 < scrolled_.size() ? oldest_ + 1 : 0;
}

void PacedDisplay::changed(const Screen& screen) {
  if (pacing_.draw_after_write()) draw(screen);
}

void PacedDisplay::changed_by(const Screen& screen, std::uint64_t) {
  if (pacing_.draw_after_run()) draw(screen);
}

void PacedDisplay::beep(const Screen& screen) {
  draw(screen);
  surface_->bell();
}

void PacedDisplay::finish(const Screen& screen) {
  draw(screen);
  surface_->restore();
}

void PacedDisplay::resize(TerminalSize size) {
  size_ = {std::max(size.rows, 1), std::clamp(size.columns, 1, kColumns)};
  shown_.resize(static_cast<std::size_t>(std::min(size_.rows, model_rows_)));
  started_ = false;
}

// The next frame is counted from the end of this one, so a slow device is not handed the next
// at once.
void PacedDisplay::draw(const Screen& screen) {
  if (check_) {
    if (const std::optional<TerminalSize> size = check_()) resize(*size);
  }
  const int rows = static_cast<int>(shown_.size());
  // The rows that end at the cursor's, or the first ones while those fill the device.
  const int first_row = std::clamp(screen.cursor_row() - rows, 0, model_rows_ - rows);
  if (first_row != first_row_) {
    first_row_ = first_row;
    started_ = false;
  }
  if (!started_) {
    started_ = true;
    surface_->clear(size_);
    std::fill(shown_.begin(), shown_.end(), Row{});
  }
  // A device shorter than the screen does not show the rows that leave it.
  if (first_row_ == 0) send_scrolled();
  scrolled_.clear();
  oldest_ = 0;
  for (int number = 1; number <= rows && first_row_ + number <= screen.rows(); ++number) {
    Row& shown = shown_[static_cast<std::size_t>(number - 1)];
    const Row& row = screen.row(first_row_ + number);
    if (shown == row) continue;
    surface_->draw_row(number, shown, row);
    shown = row;
  }
  // Just past column 80 the cursor shows on column 80, as a terminal leaves it after writing
  // there; on a narrower device, on its last column.
  surface_->place_cursor(screen.cursor_row() - first_row_,
                         std::min(screen.cursor_column(), size_.columns));
  surface_->send();
  pacing_.drawn();
}

void PacedDisplay::send_scrolled() {
  if (scrolled_.empty()) return;
  std::rotate(scrolled_.begin(), scrolled_.begin() + static_cast<std::ptrdiff_t>(oldest_),
              scrolled_.end());
  surface_->scroll_up(scrolled_, shown_);
}

}  // namespace kovre::console
