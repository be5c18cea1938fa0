// The title of the console window, in UTF-16, which the window shows whatever the code pages.
#include <windows.h>

#include "console_code_page-win32.h"
#include "console_title.h"
#include "program_identity.h"

program_title_in_the_console::program_title_in_the_console() {
  // Without a console (output redirected by a program that has none) both calls fail, and
  // there is nothing to give back.
  wchar_t previous[1024];
  const DWORD length = GetConsoleTitleW(previous, sizeof previous / sizeof previous[0]);
  if (length > 0 && length < sizeof previous / sizeof previous[0])
    previous_title_.assign(previous, length);
  SetConsoleTitleW(text_for_console(program_description).c_str());
}

program_title_in_the_console::~program_title_in_the_console() {
  if (!previous_title_.empty()) SetConsoleTitleW(previous_title_.c_str());
}
