// The two forms the Windows half gives the program's texts, apart from the writing so that
// tests can look at them whatever the system's code pages and whatever a console there is.
#ifndef REPLACE_BY_LIST_CONSOLE_CODE_PAGE_WIN32_H_
#define REPLACE_BY_LIST_CONSOLE_CODE_PAGE_WIN32_H_

#include <string>
#include <string_view>

// For a console: UTF-16, with every line end written as CR LF.
std::wstring text_for_console(std::string_view windows_1251_text);

// For a file or a pipe, in `code_page` (the OEM one), or all in UTF-8 where that code page
// cannot show every character. Line ends stay as they are: the C runtime's stream adds the CR.
std::string text_for_redirected_output(std::string_view windows_1251_text, unsigned code_page);

#endif  // REPLACE_BY_LIST_CONSOLE_CODE_PAGE_WIN32_H_
