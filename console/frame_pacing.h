// When a display draws: the first change at once, then at most once a frame interval, about 30
// times a second, so that drawing never costs more than the work it shows. The interval runs
// from the end of the last drawing, so a slow device is not handed the next frame at once, and
// the clock is read only after many single writes or a folded run of them, since reading it on
// every write would cost more than the write.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kovre::console {

class FramePacing {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kFrameInterval{33};
  static constexpr std::uint64_t kWritesPerLook = 16384;

  explicit FramePacing(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // Returns whether the display should draw after one more write.
  bool draw_after_write() {
    if (!last_draw_) return true;
    return ++writes_since_look_ >= kWritesPerLook && frame_due();
  }
  // Returns whether the display should draw after a folded run of writes.
  bool draw_after_run() { return !last_draw_ || frame_due(); }
  // Returns how many more single writes may come before the clock is read again.
  std::uint64_t writes_unlooked() const {
    return last_draw_ ? kWritesPerLook - 1 - writes_since_look_ : 0;
  }
  // To be called when a drawing has ended.
  void drawn() { last_draw_ = clock_(); }

 private:
  bool frame_due() {
    writes_since_look_ = 0;
    return clock_() - *last_draw_ >= kFrameInterval;
  }

  Clock clock_;
  // Empty until the first drawing, so the first change is drawn at once.
  std::optional<std::chrono::steady_clock::time_point> last_draw_;
  std::uint64_t writes_since_look_ = 0;
};

}  // namespace kovre::console
