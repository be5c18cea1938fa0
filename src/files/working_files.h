// The three working files in the current folder: their names, their preparation at start-up
// and their opening.
#ifndef REPLACE_BY_LIST_WORKING_FILES_H_
#define REPLACE_BY_LIST_WORKING_FILES_H_

#include <chrono>
#include <optional>
#include <vector>

#include "file_system.h"
#include "working_file_failure.h"

inline constexpr const char* input_txt = "input.txt";
inline constexpr const char* output_txt = "output.txt";
inline constexpr const char* list_txt = "list.txt";

// A working file as opened, or why it could not be. Files are opened in binary mode: line
// ends are handled by the program itself, the same way on every platform, and no byte of
// the text is ever swallowed by the runtime.
struct opened_working_file {
  owned_file file;
  // Set when the opening failed, or was not made; `file` is then empty.
  std::optional<working_file_failure> failure;
};

// The failure of the last file call on `file_name`, by the platform's account of it; a
// folder of that name is named as such, whatever the platform said.
working_file_failure failure_of_last_call(const char* file_name, working_file_operation operation);

// Opens `file_name` for reading only.
opened_working_file open_working_file_for_reading(const char* file_name);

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

// Creates an empty file when there is none of that name; an existing file, whatever its
// access rights, is never opened for writing and so never emptied. True when this call made it.
bool create__input_txt__if_it_does_not_exist();
bool create__list_txt__if_it_does_not_exist();

// Takes output.txt (creating it when missing) for this run alone and keeps it open, without
// emptying it: the last result stays until the user starts the run with ENTER. When
// output.txt is input.txt or list.txt under another name (a link), or another copy holds it,
// nothing is emptied and the result carries that failure.
opened_working_file create__output_txt__if_it_does_not_exist();

// The files the program holds for the run; list.txt is not among them, as the pass opens it
// by its name at every look (see current_replacement_list).
struct working_files {
  opened_working_file input;
  opened_working_file output;
  // output.txt stays held until the program ends, through the last wait, so that a second
  // copy started meanwhile cannot empty the result (see hold_until_the_run_ends).
  owned_file output_held;
  // Which file output.txt was as it was emptied, when the open file and the name agreed.
  std::optional<file_identity> output_as_emptied;
  // The files another program held for longer than a moment as they were opened, in the
  // order they were waited for.
  std::vector<const char*> held_for_a_while;
  // Made empty by this run, as on the first run in a new folder.
  bool input_created = false;
  bool list_created = false;
};

// Before the first message: input.txt and list.txt created when missing, output.txt taken.
// The files the program reads are not opened yet, as the user may still save them.
working_files prepare_working_files();

// After the first ENTER: input.txt and list.txt opened for reading as they are now (list.txt
// only to tell at once when it cannot be read, and closed again), then output.txt emptied
// (or, when another program held it or nobody read it, taken now). A file held by another
// program is waited for up to the longest wait (see wait_for_a_held_file). When input.txt or
// list.txt cannot be opened, or either is a file in UTF-16 (see reads_as_utf16), output.txt is
// left as it was. Returns the first failure, output.txt's first. `waits`, when given, is told
// of every wait for a held file that lasts longer than a moment.
std::optional<working_file_failure> open_working_files(working_files& files,
                                                       held_file_watcher* waits = nullptr);

// After the pass, on every path: closes output.txt, and tells that the result is lost to the
// user when it is no longer under the name output.txt (deleted or renamed away meanwhile).
// After a failure of the pass it only lets go of the file, since that failure is the one to
// tell.
std::optional<working_file_failure> close_output_txt(working_files& files,
                                                     std::optional<working_file_failure> failure);

// Whether the file written is no longer the one under its name, judged only where the system
// tells files apart: its identity known at the start (when the open file and the name agreed)
// and the same now (some network shares give an index of 0, or a new one now and then), and
// the name either gone or known to lead to another file. Otherwise nothing is said.
bool file_written_is_no_longer_under_its_name(const std::optional<file_identity>& written_at_start,
                                              const std::optional<file_identity>& written_now,
                                              bool name_missing,
                                              const std::optional<file_identity>& under_the_name);

#endif  // REPLACE_BY_LIST_WORKING_FILES_H_
