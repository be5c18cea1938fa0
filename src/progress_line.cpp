/*
 * Limits how often the percentage is redrawn: an update has to pass the time limits and bring a
 * new number, and clearing does nothing unless a number is on screen.
 */
#include "progress_line.h"

#include "console_dialogue.h"

progress_line::progress_line(bool shown) : shown_(shown), started_(clock::now()) {}

void progress_line::update(std::uint64_t bytes_done, std::uint64_t bytes_in_all) {
  if (!shown_ || bytes_in_all == 0) return;
  const clock::time_point now = clock::now();
  if (now - started_ < std::chrono::seconds(1)) return;
  if (on_screen_ && now - last_shown_ < std::chrono::milliseconds(250)) return;
  // Capped at 99: 1000 of 1000 bytes still shows 99, as does a count beyond the total.
  const unsigned percent =
      static_cast<unsigned>(std::min<std::uint64_t>(99, bytes_done * 100 / bytes_in_all));
  last_shown_ = now;
  if (on_screen_ && percent == last_percent_) return;
  show_progress(percent);
  on_screen_ = true;
  last_percent_ = percent;
}

void progress_line::clear() {
  if (on_screen_) clear_progress();
  on_screen_ = false;
}
