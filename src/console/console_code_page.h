// Writing the program's own Windows-1251 texts so that the console shows them.
#ifndef REPLACE_BY_LIST_CONSOLE_CODE_PAGE_H_
#define REPLACE_BY_LIST_CONSOLE_CODE_PAGE_H_

#include <cstdio>
#include <string_view>

// Writes `windows_1251_text` to `stream` (standard output or standard error) in what the
// console shows: on POSIX systems the locale's character set; on Windows, to a console, as
// UTF-16 that the console shows whatever its code page, and to a file or a pipe in the OEM
// code page, or in UTF-8 where that code page has no Cyrillic, the same for every message of
// a run. Only messages pass through here; the working files are never converted.
void write_to_console(std::FILE* stream, std::string_view windows_1251_text);

#endif  // REPLACE_BY_LIST_CONSOLE_CODE_PAGE_H_
