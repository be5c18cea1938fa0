// The pieces of the POSIX console conversion, apart so that tests can name a character set.
#ifndef REPLACE_BY_LIST_CONSOLE_CODE_PAGE_POSIX_H_
#define REPLACE_BY_LIST_CONSOLE_CODE_PAGE_POSIX_H_

#include <string>
#include <string_view>

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG); UTF-8 when the locale
// names plain ASCII.
std::string console_character_set_from_locale();

// Converts with iconv; falls back to UTF-8 when `character_set` is unknown to it, and to
// the program's own table of Windows-1251 (convert_windows_1251_to_utf8_by_the_table) when
// iconv cannot convert Windows-1251 at all.
std::string convert_windows_1251_to(std::string_view windows_1251_text,
                                    const std::string& character_set);

// UTF-8 by the table of code_pages.h, as iconv would give it: '?' for the one byte that
// stands for nothing.
std::string convert_windows_1251_to_utf8_by_the_table(std::string_view windows_1251_text);

#endif  // REPLACE_BY_LIST_CONSOLE_CODE_PAGE_POSIX_H_
