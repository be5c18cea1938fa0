// Text of the user's list, shown inside a warning: short, harmless to a terminal, in its
// real letters, and quoted so that its own quotes stay its own.
#ifndef REPLACE_BY_LIST_SHOWN_LIST_TEXT_H_
#define REPLACE_BY_LIST_SHOWN_LIST_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text_encoding.h"

// At most this many characters of a text are shown, then «…».
inline constexpr std::size_t most_characters_shown = 60;

// The start of a list text that is kept for showing it: more bytes than the characters
// shown can take, four for each (a UTF-8 character, or a control byte shown as \x1B), so
// that a text cut to them still shows as cut.
std::string kept_for_showing(std::string_view text);

// `text`, in `encoding`, as Windows-1251 inside «» (or „“ when it holds « or » itself):
// - its characters in Windows-1251 where it has them, whatever the encoding (UTF-8, DOS 866
//   and KOI8-R converted by the tables of code_pages.h), '?' where it has not;
// - control bytes (below 0x20, and 0x7F), bytes that are not UTF-8 in a UTF-8 text and
//   bytes a code page has no character for, as \x1B and the like: nothing reaches the
//   console that moves its cursor or changes its colours;
// - at most most_characters_shown characters, an escape counting as the four it shows,
//   then «…» when there is more.
std::string quoted_list_text(std::string_view text, text_encoding encoding);

#endif  // REPLACE_BY_LIST_SHOWN_LIST_TEXT_H_
