// The terminal (on Windows, the console) a person watches the run in: whether there is one,
// what was typed ahead on it, and the progress line drawn on it. What the texts become in
// the terminal's character set is console_code_page's business.
#ifndef REPLACE_BY_LIST_TERMINAL_H_
#define REPLACE_BY_LIST_TERMINAL_H_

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

#endif  // REPLACE_BY_LIST_TERMINAL_H_
