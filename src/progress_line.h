// How far a long pass has come, shown in a terminal on one line rewritten in place.
#ifndef REPLACE_BY_LIST_PROGRESS_LINE_H_
#define REPLACE_BY_LIST_PROGRESS_LINE_H_

#include <chrono>
#include <cstdint>

// Says nothing for the first second, so that a short pass stays exactly the dialogue; then
// shows the percentage of input.txt done, at most four times a second.
class progress_line {
 public:
  // Shows nothing at all unless `shown`: output that goes to a file or a pipe stays the
  // dialogue alone.
  explicit progress_line(bool shown);

  void update(std::uint64_t bytes_done, std::uint64_t bytes_in_all);

  // Takes the line away, if it was shown, before what follows is printed.
  void clear();

 private:
  using clock = std::chrono::steady_clock;
  bool shown_;
  bool on_screen_ = false;
  clock::time_point started_;
  clock::time_point last_shown_;
  unsigned last_percent_ = 101;
};

#endif  // REPLACE_BY_LIST_PROGRESS_LINE_H_
