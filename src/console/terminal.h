// The terminal (on Windows, the console) a person watches the run in: whether there is one,
// what was typed ahead on it, and the lines drawn on it in place: the progress, a wait. What the
// texts become in the terminal's character set is console_code_page's business.
#ifndef REPLACE_BY_LIST_TERMINAL_H_
#define REPLACE_BY_LIST_TERMINAL_H_

#include <cstddef>

// Whether standard output is a terminal (on Windows, a console) that a person reads, rather
// than a file or a pipe.
bool standard_output_is_a_terminal();

// Throws away what was typed on a terminal or a console (not on a pipe or a file) and not
// read yet: an ENTER pressed while the pass ran must not answer the wait that follows it.
void discard_what_was_typed_ahead();

// The display of progress_line in a terminal: the percentage on one line of standard output,
// rewritten in place, and its removal with spaces.
void show_progress(unsigned percent);
void clear_progress();

// The display of held_file_line in a terminal: the line of describe_wait_for_a_held_file on
// standard output, in place of what the row held, cut to the words that fit the terminal's
// width, so that it stays one row that can be taken away; returns its characters. Then its
// removal with spaces, or its end with a line end.
std::size_t show_wait_for_a_held_file(const char* file_name);
void clear_wait_for_a_held_file(std::size_t characters);
void end_wait_for_a_held_file();

#endif  // REPLACE_BY_LIST_TERMINAL_H_
