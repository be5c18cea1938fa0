// The wait for a file that another program holds without sharing it, the pauses it is made
// of, and who is told of it.
#ifndef REPLACE_BY_LIST_HELD_FILE_WATCHER_H_
#define REPLACE_BY_LIST_HELD_FILE_WATCHER_H_

#include <chrono>

// 20 ms, far longer than a program takes between the steps of a save.
inline constexpr std::chrono::milliseconds a_little = std::chrono::milliseconds(20);
void pause_a_little();

// About a second of such pauses: long enough for a file name an editor's save leaves missing
// or empty for a moment, or a reader of a FIFO that is coming; short enough not to look stuck.
inline constexpr int pauses_in_a_moment = 50;

// Five seconds: the longest another program is waited for, whether it writes list.txt or
// holds a file without sharing it. An editor's save takes far less, even to a slow disk or a
// network share; an antivirus scan of a large file or a sync client takes a few seconds. A
// program that holds a file longer is not letting go soon, and the run must not hang on it.
inline constexpr std::chrono::milliseconds longest_wait_for_another_program =
    std::chrono::seconds(5);
inline constexpr int pauses_in_the_longest_wait =
    static_cast<int>(longest_wait_for_another_program / a_little);

// Told of a wait for a file that another program holds, so that a wait long enough to notice
// is shown while it lasts: nothing below the console prints, and what is shown, and where, is
// the console's business.
class held_file_watcher {
 public:
  virtual ~held_file_watcher() = default;

  // The wait for `file_name` has lasted longer than a moment, and goes on.
  virtual void waiting_longer(const char* file_name) = 0;

  // That wait is over: the file was let go, or, when `gave_up`, the longest wait passed and the
  // file's failure follows.
  virtual void wait_over(bool gave_up) = 0;
};

// The wait for a file another program holds without sharing it (an antivirus scan, a sync
// client, a backup, a spreadsheet): the opening is tried again after each pause, up to the
// longest wait.
class wait_for_a_held_file {
 public:
  // `watcher`, when not null, is told of the wait for `file_name`, named as the user knows it,
  // once it lasts longer than a moment, and again when it is over, as this object goes.
  wait_for_a_held_file(const char* file_name, held_file_watcher* watcher)
      : file_name_(file_name), watcher_(watcher) {}
  ~wait_for_a_held_file() {
    if (watcher_ != nullptr && noticeable()) watcher_->wait_over(gave_up_);
  }
  wait_for_a_held_file(const wait_for_a_held_file&) = delete;
  wait_for_a_held_file& operator=(const wait_for_a_held_file&) = delete;

  // Makes one pause more and returns true, or returns false when the longest wait is over.
  template <typename pause_type>
  bool pause_once_more(const pause_type& pause) {
    if (pauses_ >= pauses_in_the_longest_wait) {
      gave_up_ = true;
      return false;
    }
    if (pauses_ == pauses_in_a_moment && watcher_ != nullptr) watcher_->waiting_longer(file_name_);
    pause();
    ++pauses_;
    return true;
  }

  // Longer than the second that the program always waited without a word: worth telling,
  // as it explains a run that seemed to stand still.
  bool noticeable() const { return pauses_ > pauses_in_a_moment; }

 private:
  const char* file_name_ = nullptr;
  held_file_watcher* watcher_ = nullptr;
  int pauses_ = 0;
  bool gave_up_ = false;
};

#endif  // REPLACE_BY_LIST_HELD_FILE_WATCHER_H_
