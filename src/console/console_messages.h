// Every word the program says, in Windows-1251, the form its texts are held in until the
// console's conversion (console_code_page): the fifteen messages of the dialogue, the answers
// to arguments, the archive warning, the failures, the warnings and the summary. The words
// are here and nowhere else, so that a change of wording is made in one file; the units that
// write them decide only where and when.
#ifndef REPLACE_BY_LIST_CONSOLE_MESSAGES_H_
#define REPLACE_BY_LIST_CONSOLE_MESSAGES_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "pass_report.h"
#include "windows_1251.h"
#include "working_file_failure.h"

namespace console_messages {

// Spaces, line ends and the missing line end of message 14 are exact: users have seen
// these texts for years, and the cursor stays behind the prompt of message 14.
// clang-format off
inline constexpr auto message_1 = windows_1251(u8"Здравствуйте! Я - программа для замены  текста в текстовом файле.\n");
inline constexpr auto message_2 = windows_1251(u8"Я могу менять как слова, так и целые предложения.\n");
inline constexpr auto message_3 = windows_1251(u8"Работать со мной нужно следующим образом:\n");
inline constexpr auto message_4 = windows_1251(u8"---- Откройте папку, из которой вы запустили меня. \n");
inline constexpr auto message_5 = windows_1251(u8"---- Скопируйте ваш текст в файл под названием \"input.txt\" \n");
inline constexpr auto message_6 = windows_1251(u8"---- Составьте список текстовых замен в файле \"list.txt\" следующим образом: \n");
inline constexpr auto message_7 = windows_1251(u8"      - В первой строке - заменяЕМЫй текст или слово (затем нажмите ENTER для перехода на следующую строку).\n");
inline constexpr auto message_8 = windows_1251(u8"      - Во второй строке - заменяЮЩий текст или слово (затем нажмите ENTER для перехода на следующую строку).\n");
inline constexpr auto message_9 = windows_1251(u8"      - Третью строку оставить пустой (то есть нажать ENTER ещё раз для перехода на следующую строку).\n");
inline constexpr auto message_10 = windows_1251(u8"---- Все последующие замены вводить в точно таком же порядке начиная с четвёртой строки.\n");
inline constexpr auto message_11 = windows_1251(u8"---- Между парами заменяемых текстов должна получиться только одна пустая строка.\n");
inline constexpr auto message_12 = windows_1251(u8"---- Сохраните и закройте эти файлы.\n");
inline constexpr auto message_13 = windows_1251(u8"---- Закройте программу и запустите её ещё раз. \nЗатем в файле \"output\" вы увидите обработанный текст :) \n");
inline constexpr auto message_14 = windows_1251(u8"Нажмите ENTER, чтобы начать замену, или закройте это окно для выхода из программы.");
inline constexpr auto message_15 = windows_1251(u8"\n\nЗамена произведена! Закройте это окно и откройте файл \"output\".");
// clang-format on

}  // namespace console_messages

// Messages 1 to 14: the instructions shown before the first wait for ENTER.
inline constexpr std::array<std::string_view, 14> instruction_messages = {
    console_messages::message_1,  console_messages::message_2,  console_messages::message_3,
    console_messages::message_4,  console_messages::message_5,  console_messages::message_6,
    console_messages::message_7,  console_messages::message_8,  console_messages::message_9,
    console_messages::message_10, console_messages::message_11, console_messages::message_12,
    console_messages::message_13, console_messages::message_14,
};

// Message 15, shown when the whole text has been rewritten.
inline constexpr std::string_view completion_message = console_messages::message_15;

// Windows, when the program runs inside the temporary folder where an archiver or Explorer
// unpacked it: two lines that an 80-column console holds, and an empty one before the
// instructions.
inline constexpr auto started_from_an_archive_warning = windows_1251(
    u8"Внимание: похоже, программа запущена прямо из архива.\n"
    u8"Распакуйте архив в обычную папку и запустите программу оттуда.\n\n");

// The answers to arguments (see answer_to). What the program does and how it is asked for
// help, with /? among the ways where `slash_question_mark_asks_for_help`.
std::string help_text(bool slash_question_mark_asks_for_help);

// The program's name and version, on a line.
std::string version_text();

// One line naming an argument not understood, already in Windows-1251, and pointing to
// --help; its control bytes become '?', so that it stays one line whatever it holds.
std::string unknown_argument_text(std::string_view argument_in_windows_1251);

// The error message shown in place of the completion message: two line feeds, «Ошибка», what
// failed on which file, and why in plain words.
std::string describe_working_file_failure(const working_file_failure& failure);

// What describe_working_file_failure says of input.txt that cannot be opened for want of
// memory, held ready: the words of a run that finds no memory at all as it starts.
std::string_view no_memory_to_start_with();

// Warnings about what the pass found: a list without pairs, likely mistakes in list.txt in
// the order of their lines (see list_findings), an empty input.txt, and files in encodings
// that cannot match. Empty when there is nothing to say; otherwise an empty line, then one
// warning per line.
std::string describe_what_the_user_should_know(const pass_report& report);

// The warnings about pairs whose search texts output.txt still holds with another case of
// their first letter or in capitals, each without a line end, for describe_what_the_user_
// should_know: one for each of the first few pairs, with the pair that would replace those
// too, and one line naming the rest: «Внимание: "list.txt", строка 4: пара «извените» →
// «извините» не заменила «Извените» с заглавной буквы в 21 строке. Если их нужно заменить
// тоже, добавьте пару «Извените» → «Извините».»
std::vector<std::string> describe_pairs_left_in_another_case(const pass_report& report);

// «Замен: 57, изменено строк: 12 из 40.», after an empty line; empty when input.txt is empty or
// the list has nothing to replace, which the warnings tell with what to do.
std::string describe_summary(const pass_report& report);

// On a line of its own, the lines of list.txt whose pairs replaced nothing, at most ten of
// them, then how many more: «Ничего не заменили пары со строк 4, 10 файла "list.txt".».
// Empty when every pair replaced something, or when the list changed during the pass.
std::string describe_pairs_never_applied(const pass_report& report);

// On a line of its own, that list.txt was taken while another program was still writing it:
// «Файл "list.txt" всё ещё записывала другая программа: со строки 57 файла "input.txt" список
// взят таким, каким был.». Empty when that did not happen.
std::string describe_list_still_being_written(const pass_report& report);

// On a line of its own, that another program held working files without sharing them and
// the run waited for them: «Файл "list.txt" был занят другой программой, и программа ждала,
// пока он освободится.». Empty when no wait lasted longer than a moment.
std::string describe_files_held_for_a_while(const pass_report& report);

// «Замена прервана. Строк в файле "output.txt": 1234.», after an empty line and with a line
// end: the pass was stopped, and this is what output.txt holds.
std::string describe_interruption(const pass_report& report);

// The line shown while the run waits for a working file that another program holds, for
// longer than a moment: «Файл "input.txt" занят другой программой. Закройте его там,
// программа ждёт…», without a line end, short enough for a row of 80 columns.
std::string describe_wait_for_a_held_file(const char* file_name);

#endif  // REPLACE_BY_LIST_CONSOLE_MESSAGES_H_
