/*
 * Decides when a percentage is worth drawing: not in the first second, then at most four times a
 * second, and only when the number has changed.
 */
#include "progress_line.h"

#include <algorithm>
#include <utility>

progress_line::progress_line(bool shown, clock::time_point started, progress_display display)
    : shown_(shown), display_(std::move(display)), started_(started) {}

void progress_line::update(std::uint64_t bytes_done, std::uint64_t bytes_in_all,
                           clock::time_point now) {
  if (!shown_ || bytes_in_all == 0) return;
  if (now - started_ < std::chrono::seconds(1)) return;
  if (on_screen_ && now - last_shown_ < std::chrono::milliseconds(250)) return;
  // The cap holds even when all the bytes are done: 300 of 300 shows 99.
  const unsigned percent =
      static_cast<unsigned>(std::min<std::uint64_t>(99, bytes_done * 100 / bytes_in_all));
  // Set before the comparison, so an unchanged percentage also waits another 250 ms.
  last_shown_ = now;
  if (on_screen_ && percent == last_percent_) return;
  display_.show(percent);
  on_screen_ = true;
  last_percent_ = percent;
}

void progress_line::clear() {
  if (on_screen_) display_.clear();
  on_screen_ = false;
}
