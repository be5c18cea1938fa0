// A wait for a file that another program holds, shown in a terminal on one line while it
// lasts, then taken away when the file is let go, or left in place when the wait is given up
// and the failure follows it.
#ifndef REPLACE_BY_LIST_HELD_FILE_LINE_H_
#define REPLACE_BY_LIST_HELD_FILE_LINE_H_

#include <cstddef>
#include <functional>

#include "working_files.h"

// Where the line goes: the terminal in the program (see show_wait_for_a_held_file), a record
// of what was shown in the tests.
struct held_file_display {
  // Shows the line for `file_name` and returns how many characters it took.
  std::function<std::size_t(const char* file_name)> show;
  // Takes away a line of that many characters.
  std::function<void(std::size_t characters)> clear;
  // Ends the line, which stays above what comes next.
  std::function<void()> end;
};

class held_file_line final : public held_file_watcher {
 public:
  // Shows nothing at all unless `shown`: output that goes to a file or a pipe stays the
  // dialogue alone.
  held_file_line(bool shown, held_file_display display);

  void waiting_longer(const char* file_name) override;
  void wait_over(bool gave_up) override;

 private:
  bool shown_;
  held_file_display display_;
  bool on_screen_ = false;
  std::size_t characters_shown_ = 0;
};

#endif  // REPLACE_BY_LIST_HELD_FILE_LINE_H_
