// What went wrong with a working file, carried from where it happened to the message the
// user reads.
#ifndef REPLACE_BY_LIST_WORKING_FILE_FAILURE_H_
#define REPLACE_BY_LIST_WORKING_FILE_FAILURE_H_

#include <cstddef>

enum class working_file_operation { open_for_reading, read, open_for_writing, write, rewrite_line };

// Why it failed, in terms of what the user has to do about it. Each platform maps its own
// error numbers onto these.
enum class failure_cause {
  no_such_file,
  no_access,
  a_folder,
  no_space,
  read_only_disk,
  input_output,
  busy,
  too_large,
  out_of_memory,
  same_file,
  // output.txt held by another run, most likely a second copy started in the same folder.
  held_by_another_run,
  // output.txt deleted or renamed away while it was written.
  gone_during_the_run,
  utf16,
  // output.txt a FIFO (a pipe with a name) that nobody reads.
  no_reader,
  // The pairs would have made the line longer than the program takes on.
  line_too_long,
  // list.txt larger than the search of its texts can number (see search_text_index).
  list_too_large,
  // The process or the whole system has as many files open as it may.
  too_many_open_files,
  other,
};

// A failure returned and not looked at is lost to the user: the compilers warn of one dropped.
struct [[nodiscard]] working_file_failure {
  const char* file_name;
  working_file_operation operation;
  failure_cause cause;
  // The system's own number for the failure, shown when the cause is `other`.
  long system_error = 0;
  // For `same_file`: the working file that `file_name` turned out to be.
  const char* other_file_name = nullptr;
  // The line of input.txt being processed when it happened, counted from 1; 0 outside the
  // line loop.
  std::size_t line_number = 0;
  // A write that failed part way left a line torn at the end of output.txt, and it could not
  // be cut back to the whole lines before it.
  bool last_line_may_be_torn = false;
  // For `line_too_long`: the line of list.txt where the pair that passed the limit begins,
  // and the limit, in bytes.
  std::size_t list_line_number = 0;
  std::size_t longest_line = 0;
};

#endif  // REPLACE_BY_LIST_WORKING_FILE_FAILURE_H_
