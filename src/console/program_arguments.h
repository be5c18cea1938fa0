// The program takes no arguments; an argument is answered at once, before any working file
// is touched, so that `replace-by-list --help` typed in a folder with a result in output.txt
// leaves that result alone.
#ifndef REPLACE_BY_LIST_PROGRAM_ARGUMENTS_H_
#define REPLACE_BY_LIST_PROGRAM_ARGUMENTS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the program says to its arguments, and how it ends.
struct answer_to_the_arguments {
  int exit_status = 0;
  bool on_standard_error = false;
  std::string windows_1251_text;
};

// No answer for no arguments: the program runs. --help, -h (and /? where
// `slash_question_mark_asks_for_help`): what the program does, on standard output, status 0.
// --version: the program's name and version, status 0. Anything else: one line naming the
// first argument not understood and pointing to --help, on standard error, status 2. Help
// wins over the version when both are asked for.
std::optional<answer_to_the_arguments> answer_to(const std::vector<std::string_view>& arguments,
                                                 bool slash_question_mark_asks_for_help);

// Answers the program's own command line on the console, as its other texts are written.
// The exit status when there was something to answer; nothing when the program should run.
std::optional<int> answer_the_arguments(int argc, char** argv);

// Whether this system's users ask for help with /? (on Windows; on POSIX systems it is a
// path).
bool slash_question_mark_asks_for_help_here();

// An argument as the system passed it (POSIX: in the locale's character set; Windows: in the
// ANSI code page) in Windows-1251, so that a message can name it; what code page 1251 has
// no letter for becomes '?'.
std::string command_line_argument_in_windows_1251(std::string_view argument);

#endif  // REPLACE_BY_LIST_PROGRAM_ARGUMENTS_H_
