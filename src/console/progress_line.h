// How far a long pass has come, shown in a terminal on one line rewritten in place.
#ifndef REPLACE_BY_LIST_PROGRESS_LINE_H_
#define REPLACE_BY_LIST_PROGRESS_LINE_H_

#include <chrono>
#include <cstdint>
#include <functional>

// Where the line goes: the terminal in the program (see show_progress), a record of what was
// shown in the tests.
struct progress_display {
  std::function<void(unsigned percent)> show;
  std::function<void()> clear;
};

// Says nothing for the first second, so that a short pass stays exactly the dialogue; then
// shows the percentage of input.txt done, at most four times a second. The time comes from
// the caller, so that the thresholds do not depend on how fast the machine is.
class progress_line {
 public:
  using clock = std::chrono::steady_clock;

  // Shows nothing at all unless `shown`: output that goes to a file or a pipe stays the
  // dialogue alone.
  progress_line(bool shown, clock::time_point started, progress_display display);

  void update(std::uint64_t bytes_done, std::uint64_t bytes_in_all, clock::time_point now);

  // Takes the line away, if it was shown, before what follows is printed.
  void clear();

 private:
  bool shown_;
  progress_display display_;
  bool on_screen_ = false;
  clock::time_point started_;
  clock::time_point last_shown_;
  unsigned last_percent_ = 101;
};

#endif  // REPLACE_BY_LIST_PROGRESS_LINE_H_
