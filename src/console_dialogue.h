// What the program says on the console, and the waits for ENTER.
#ifndef REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_
#define REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_

#include <string>
#include <string_view>

#include "pass_report.h"
#include "working_file_failure.h"

// Prints a Windows-1251 message on standard output in what the console shows (see
// write_to_console).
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

// Warnings about what the pass found, in Windows-1251: a list without pairs, likely mistakes
// in list.txt in the order of their lines (see list_findings), an empty input.txt, and files
// in encodings that cannot match. Empty when there is nothing to say; otherwise an empty
// line, then one warning per line.
std::string describe_what_the_user_should_know(const pass_report& report);

// Prints those warnings, if any, on standard error in the console's code page.
void tell_what_the_user_should_know(const pass_report& report);

// «Замен: 57, изменено строк: 12 из 40.», after an empty line, in Windows-1251.
std::string describe_summary(const pass_report& report);

// On a line of its own, the lines of list.txt whose pairs replaced nothing, at most ten of
// them, then how many more: «Ничего не заменили пары со строк 4, 10 файла "list.txt".».
// Empty when every pair replaced something, or when the list changed during the pass.
std::string describe_pairs_never_applied(const pass_report& report);

// On a line of its own, that list.txt was taken while another program was still writing it:
// «Файл "list.txt" всё ещё записывала другая программа: со строки 57 файла "input.txt" список
// взят таким, каким был.». Empty when that did not happen.
std::string describe_list_still_being_written(const pass_report& report);

// Shows the summary, the pairs that replaced nothing and a list taken while being written on
// standard output.
void show_summary(const pass_report& report);

// «Замена прервана. Строк в файле "output.txt": 1234.», after an empty line and with a line
// end, in Windows-1251: the pass was stopped, and this is what output.txt holds. Shown on
// standard output.
std::string describe_interruption(const pass_report& report);
void tell_that_the_pass_was_interrupted(const pass_report& report);

// The progress of a long pass, one line rewritten in place, and its removal.
void show_progress(unsigned percent);
void clear_progress();

#endif  // REPLACE_BY_LIST_CONSOLE_DIALOGUE_H_
