// The wait for a file that another program holds without sharing it, and who is told of it.
#ifndef REPLACE_BY_LIST_HELD_FILE_WATCHER_H_
#define REPLACE_BY_LIST_HELD_FILE_WATCHER_H_

#include "wait_for_another_program.h"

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
// longest wait for another program by `time`, from the making of this object.
class wait_for_a_held_file {
 public:
  // `watcher`, when not null, is told of the wait for `file_name`, named as the user knows it,
  // once it lasts longer than a moment, and again when it is over, as this object goes.
  wait_for_a_held_file(const char* file_name, held_file_watcher* watcher, waiting_time& time)
      : file_name_(file_name), watcher_(watcher), wait_(time) {}
  ~wait_for_a_held_file() {
    if (watcher_ != nullptr && noticeable()) watcher_->wait_over(gave_up_);
  }
  wait_for_a_held_file(const wait_for_a_held_file&) = delete;
  wait_for_a_held_file& operator=(const wait_for_a_held_file&) = delete;

  // Makes one pause more and returns true, or returns false when the longest wait is over.
  bool pause_once_more() {
    if (wait_.over()) {
      gave_up_ = true;
      return false;
    }
    if (!noticeable_ && wait_.lasted_a_moment()) {
      noticeable_ = true;
      if (watcher_ != nullptr) watcher_->waiting_longer(file_name_);
    }
    wait_.pause();
    return true;
  }

  // Went on past the second that the program always waited without a word: worth telling,
  // as it explains a run that seemed to stand still.
  bool noticeable() const { return noticeable_; }

 private:
  const char* file_name_ = nullptr;
  held_file_watcher* watcher_ = nullptr;
  wait_for_another_program wait_;
  bool noticeable_ = false;
  bool gave_up_ = false;
};

#endif  // REPLACE_BY_LIST_HELD_FILE_WATCHER_H_
