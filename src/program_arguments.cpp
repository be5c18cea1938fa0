/*
 * Turns command-line arguments into a printed answer and an exit status, or into no value when
 * there are none, which leaves the caller to go on. The choice of the answer is kept apart from
 * its printing: answer_to builds the text, status and stream, and answer_the_arguments drops the
 * program name, asks for that answer and writes it. Texts are put together in Windows-1251 and
 * reach write_to_console in that encoding.
 */
#include "program_arguments.h"

#include <cstdio>

#include "console_code_page.h"
#include "program_identity.h"
#include "windows_1251.h"

namespace {

bool asks_for_help(std::string_view argument, bool slash_question_mark_asks_for_help) {
  return argument == "--help" || argument == "-h" ||
         (slash_question_mark_asks_for_help && argument == "/?");
}

// The flag must be the one given to asks_for_help, so that /? is listed exactly where it is
// accepted.
std::string help_text(bool slash_question_mark_asks_for_help) {
  // clang-format off
  static constexpr auto what_the_program_does = windows_1251(
      u8"Программа переписывает текст из файла \"input.txt\" в файл \"output.txt\",\n"
      u8"заменяя в нём слова и фразы по списку замен из файла \"list.txt\".\n"
      u8"Все три файла она ищет в текущей папке - в той, из которой её запустили.\n"
      u8"Если \"input.txt\" или \"list.txt\" там нет, она создаёт его пустым;\n"
      u8"\"output.txt\" создаётся заново при каждом запуске.\n"
      u8"\n"
      u8"Аргументов программа не принимает: запустите её без них, и она расскажет,\n"
      u8"как составить список замен, и будет ждать нажатия ENTER.\n"
      u8"\n");
  static constexpr auto help_with_slash = windows_1251(u8"  --help, -h, /?   эта справка\n");
  static constexpr auto help = windows_1251(u8"  --help, -h       эта справка\n");
  static constexpr auto version = windows_1251(u8"  --version        название и версия программы\n");
  // clang-format on
  std::string text(program_description);
  text += " (";
  text += program_name;
  text += ' ';
  text += program_version;
  text += ").\n\n";
  text += what_the_program_does;
  text += slash_question_mark_asks_for_help ? help_with_slash.view() : help.view();
  text += version;
  return text;
}

std::string version_text() {
  return std::string(program_name) + ' ' + std::string(program_version) + '\n';
}

std::string unknown_argument_text(std::string_view argument) {
  static constexpr auto unknown = windows_1251(u8"Неизвестный аргумент \"");
  static constexpr auto no_arguments =
      windows_1251(u8"\": программа работает без аргументов. Справка: ");
  // Converted first, so that the loop below checks the bytes that will be printed: "a\nb" is shown
  // as "a?b". The cast there matters where char is signed: a Cyrillic letter such as 0xE0 would be
  // negative, count as below 0x20 and turn into a question mark.
  std::string named = command_line_argument_in_windows_1251(argument);
  // The message stays one line whatever the argument holds.
  for (char& byte : named)
    if (static_cast<unsigned char>(byte) < 0x20 || byte == '\x7F') byte = '?';
  return std::string(unknown) + named + std::string(no_arguments) + std::string(program_name) +
         " --help\n";
}

}  // namespace

// An unknown argument wins wherever it stands: "--help x" gives status 2 and the complaint about
// x. Otherwise help wins over the version in either order.
std::optional<answer_to_the_arguments> answer_to(const std::vector<std::string_view>& arguments,
                                                 bool slash_question_mark_asks_for_help) {
  if (arguments.empty()) return std::nullopt;
  bool help_asked_for = false;
  for (const std::string_view argument : arguments) {
    if (asks_for_help(argument, slash_question_mark_asks_for_help))
      help_asked_for = true;
    else if (argument != "--version")
      return answer_to_the_arguments{2, true, unknown_argument_text(argument)};
  }
  if (help_asked_for)
    return answer_to_the_arguments{0, false, help_text(slash_question_mark_asks_for_help)};
  return answer_to_the_arguments{0, false, version_text()};
}

std::optional<int> answer_the_arguments(int argc, char** argv) {
  // With argc of 0 there is no program name to skip, and starting at argv + 1 would put the start
  // of the range past its end. The views point into argv and copy nothing.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto answer = answer_to(arguments, slash_question_mark_asks_for_help_here());
  if (!answer) return std::nullopt;
  std::FILE* const stream = answer->on_standard_error ? stderr : stdout;
  write_to_console(stream, answer->windows_1251_text);
  std::fflush(stream);
  return answer->exit_status;
}
