// The pieces of the POSIX console conversion, apart so that tests can name a character set.
#ifndef REPLACE_BY_LIST_CONSOLE_CODE_PAGE_POSIX_H_
#define REPLACE_BY_LIST_CONSOLE_CODE_PAGE_POSIX_H_

#include <string>
#include <string_view>

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG); UTF-8 when the locale
// names plain ASCII.
std::string console_character_set_from_locale();

// Converts with iconv; falls back to UTF-8 when `character_set` is unknown to it.
std::string convert_windows_1251_to(std::string_view windows_1251_text,
                                    const std::string& character_set);

#endif  // REPLACE_BY_LIST_CONSOLE_CODE_PAGE_POSIX_H_
