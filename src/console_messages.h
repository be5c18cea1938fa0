// The program's fifteen console messages, held in Windows-1251 as they are shown on the
// Windows console after conversion to its code page.
#ifndef REPLACE_BY_LIST_CONSOLE_MESSAGES_H_
#define REPLACE_BY_LIST_CONSOLE_MESSAGES_H_

#include <array>
#include <string_view>

#include "windows_1251.h"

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

#endif  // REPLACE_BY_LIST_CONSOLE_MESSAGES_H_
