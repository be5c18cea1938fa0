// How wide a row the console shows a message in, for wrapped_text.
#ifndef REPLACE_BY_LIST_CONSOLE_WIDTH_H_
#define REPLACE_BY_LIST_CONSOLE_WIDTH_H_

#include <cstddef>
#include <cstdio>

// The most characters a row of what is written to `stream` may hold without the console
// breaking it itself: on POSIX systems the terminal's width (a terminal that fills its last
// column keeps the cursor there until the next character, so a full row and its line end make
// no empty row); on Windows one less than the console's screen buffer, whose cursor moves to
// the next row as soon as the last column is filled. 0 when `stream` goes to a file or a pipe,
// whose text is never broken, or when the system does not say.
std::size_t columns_to_wrap_at(std::FILE* stream);

#endif  // REPLACE_BY_LIST_CONSOLE_WIDTH_H_
