// What the program says on the console, and the waits for ENTER. The words come from
// console_messages; here is which stream each goes to and when.
#ifndef REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_
#define REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_

#include <cstdio>
#include <string_view>

#include "pass_report.h"
#include "working_file_failure.h"

// Shows a message held in Windows-1251 on standard output, in the characters the console
// shows (see write_to_console): UTF-16 in a Windows console, its code page elsewhere. The
// name is the one the dialogue's routine has always had.
void oem(std::string_view text);

// Writes a message the program adds to the fifteen of the dialogue (an error, a warning, the
// summary, the answer to arguments) on `stream`, as write_to_console does, broken at spaces to
// the console's width (see wrapped_text) so that the console breaks no word; to a file or a
// pipe as it is. The fifteen are shown as they are, through `oem`.
void write_added_message(std::FILE* stream, std::string_view windows_1251_text);

// Waits until the user presses ENTER: takes the typed line from standard input, up to and
// including its line feed, after flushing what was printed so that a prompt without a line
// end is visible. Returns at once when standard input is at its end.
void wait_for_enter();

// Prints the message of describe_working_file_failure on standard error. Throws
// std::bad_alloc when memory for its words runs out.
void report_working_file_failure(const working_file_failure& failure);

// Prints the warnings of describe_what_the_user_should_know, if any, on standard error. This
// and the two below leave untold what finds no memory for its words.
void tell_what_the_user_should_know(const pass_report& report);

// Shows the summary, the pairs that replaced nothing, a list taken while being written and
// the files waited for while another program held them on standard output.
void show_summary(const pass_report& report);

// Shows on standard output that the pass was stopped, and what output.txt holds.
void tell_that_the_pass_was_interrupted(const pass_report& report);

#endif  // REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_
