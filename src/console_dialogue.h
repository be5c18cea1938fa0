// What the program says on the console, and the waits for ENTER.
#ifndef REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_
#define REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_

#include <string>
#include <string_view>

#include "working_file_failure.h"

// Prints a Windows-1251 message on standard output in the console's code page. The
// conversion works on a copy: the caller's text is never changed.
void oem(std::string_view text);

// Waits until the user presses ENTER: takes the typed line from standard input, up to and
// including its line feed, after flushing what was printed so that a prompt without a line
// end is visible. Returns at once when standard input is at its end.
void wait_for_enter();

// The Russian error message, in Windows-1251, shown in place of the completion message:
// two line feeds, «Ошибка», what failed on which file, and why in plain words.
std::string describe_working_file_failure(const working_file_failure& failure);

// Prints that message on standard error in the console's code page.
void report_working_file_failure(const working_file_failure& failure);

#endif  // REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_
