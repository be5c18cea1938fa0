// The forms the Windows half gives the program's texts and the way it hands them to a console,
// apart from the writing so that tests can look at them whatever the system's code pages and
// whatever a console there is.
#ifndef REPLACE_BY_LIST_CONSOLE_CODE_PAGE_WIN32_H_
#define REPLACE_BY_LIST_CONSOLE_CODE_PAGE_WIN32_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// For a console: UTF-16, with every line end written as CR LF.
std::wstring text_for_console(std::string_view windows_1251_text);

// The code page of every message written to a file or a pipe during a run, chosen once from
// the OEM code page so that a log reads in one encoding: the OEM code page itself when it
// has all the Russian letters, UTF-8 otherwise.
unsigned code_page_for_redirected_output(unsigned oem_code_page);

// For a file or a pipe, in `code_page` (from code_page_for_redirected_output). What a code
// page other than UTF-8 lacks becomes a plain equivalent (" for guillemets, - for dashes,
// EUR for the euro sign and the like) or else '?'. Line ends stay as they are: the C
// runtime's stream adds the CR.
std::string text_for_redirected_output(std::string_view windows_1251_text, unsigned code_page);

// The most UTF-16 units one call hands to a console: Windows before 8 passes a console write
// through a buffer of 64 KiB shared with the console and refuses a larger one.
inline constexpr std::size_t longest_console_write = 8192;

// Hands `text` to `write` in pieces of at most longest_console_write units, never between the
// two halves of a surrogate pair, and again what a piece's call did not take. `write`
// returns how many units it took, 0 when it refuses them. Returns how many units of `text`
// were taken before a refusal: all of them when there was none.
std::size_t write_in_console_pieces(std::wstring_view text,
                                    const std::function<std::size_t(std::wstring_view)>& write);

#endif  // REPLACE_BY_LIST_CONSOLE_CODE_PAGE_WIN32_H_
