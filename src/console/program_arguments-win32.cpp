// Windows: /? asks for help, and the C runtime passes the arguments in the ANSI code page.
#include <windows.h>

#include <algorithm>
#include <string>

#include "program_arguments.h"

bool slash_question_mark_asks_for_help_here() {
  return true;
}

std::string command_line_argument_in_windows_1251(std::string_view argument) {
  const int size = static_cast<int>(argument.size());
  if (size == 0) return {};
  std::wstring wide(argument.size(), L'\0');
  wide.resize(
      std::max(0, MultiByteToWideChar(CP_ACP, 0, argument.data(), size, wide.data(), size)));
  std::string converted(wide.size(), '\0');
  converted.resize(std::max(
      0, WideCharToMultiByte(1251, 0, wide.data(), static_cast<int>(wide.size()), converted.data(),
                             static_cast<int>(converted.size()), "?", nullptr)));
  return converted;
}
