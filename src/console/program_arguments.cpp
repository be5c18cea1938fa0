/*
 * Decides the reply to the command line as plain data first, then prints it to the chosen stream
 * and hands back its exit status; an empty result at either step means there was nothing to
 * answer.
 */
#include "program_arguments.h"

#include <cstdio>

#include "console_dialogue.h"
#include "console_messages.h"

namespace {

bool asks_for_help(std::string_view argument, bool slash_question_mark_asks_for_help) {
  return argument == "--help" || argument == "-h" ||
         (slash_question_mark_asks_for_help && argument == "/?");
}

}  // namespace

std::optional<answer_to_the_arguments> answer_to(const std::vector<std::string_view>& arguments,
                                                 bool slash_question_mark_asks_for_help) {
  if (arguments.empty()) return std::nullopt;
  // Help is only noted here, as a later unknown argument still outranks it: --help --bad ends with
  // status 2.
  bool help_asked_for = false;
  for (const std::string_view argument : arguments) {
    if (asks_for_help(argument, slash_question_mark_asks_for_help))
      help_asked_for = true;
    else if (argument != "--version")
      return answer_to_the_arguments{
          2, true, unknown_argument_text(command_line_argument_in_windows_1251(argument))};
  }
  if (help_asked_for)
    return answer_to_the_arguments{0, false, help_text(slash_question_mark_asks_for_help)};
  return answer_to_the_arguments{0, false, version_text()};
}

std::optional<int> answer_the_arguments(int argc, char** argv) {
  // Skips the program's name; with argc 0 the range stays empty instead of starting past its end.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto answer = answer_to(arguments, slash_question_mark_asks_for_help_here());
  if (!answer) return std::nullopt;
  std::FILE* const stream = answer->on_standard_error ? stderr : stdout;
  write_added_message(stream, answer->windows_1251_text);
  std::fflush(stream);
  return answer->exit_status;
}
