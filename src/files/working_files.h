// The three working files in the current folder: their names, their preparation at start-up
// and their opening.
#ifndef REPLACE_BY_LIST_WORKING_FILES_H_
#define REPLACE_BY_LIST_WORKING_FILES_H_

#include <chrono>
#include <optional>
#include <vector>

#include "file_system.h"
#include "held_file_watcher.h"
#include "named_file.h"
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

// Opens `file_name` for reading only.
opened_working_file open_working_file_for_reading(const char* file_name);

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
[[nodiscard]] std::optional<working_file_failure> open_working_files(
    working_files& files, held_file_watcher* waits = nullptr);

// After the pass, on every path: closes output.txt, and tells that the result is lost to the
// user when it is no longer under the name output.txt (deleted or renamed away meanwhile).
// After a failure of the pass it only lets go of the file, since that failure is the one to
// tell.
[[nodiscard]] std::optional<working_file_failure> close_output_txt(
    working_files& files, std::optional<working_file_failure> failure);

// Whether the file written is no longer the one under its name, judged only where the system
// tells files apart: its identity known at the start (when the open file and the name agreed)
// and the same now (some network shares give an index of 0, or a new one now and then), and
// the name either gone or known to lead to another file. Otherwise nothing is said.
bool file_written_is_no_longer_under_its_name(const std::optional<file_identity>& written_at_start,
                                              const std::optional<file_identity>& written_now,
                                              bool name_missing,
                                              const std::optional<file_identity>& under_the_name);

#endif  // REPLACE_BY_LIST_WORKING_FILES_H_
