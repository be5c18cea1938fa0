// Conversion of the program's own Windows-1251 texts into what the console shows.
#ifndef REPLACE_BY_LIST_CONSOLE_CODE_PAGE_H_
#define REPLACE_BY_LIST_CONSOLE_CODE_PAGE_H_

#include <string>
#include <string_view>

// Returns `windows_1251_text` in the console's character set: the OEM code page on
// Windows, the locale's character set elsewhere. Only messages pass through here;
// the working files are never converted.
std::string convert_to_console_code_page(std::string_view windows_1251_text);

#endif  // REPLACE_BY_LIST_CONSOLE_CODE_PAGE_H_
