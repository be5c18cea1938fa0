// How the bytes of a working file become lines: the one line rule, for a file read in blocks
// and for one held whole alike, and the byte-order mark a file may start with.
#ifndef REPLACE_BY_LIST_TEXT_LINES_H_
#define REPLACE_BY_LIST_TEXT_LINES_H_

#include <cstddef>
#include <string_view>

#include "line_ends.h"

// A line ends at a line feed or at the end of the file, and a carriage return right before
// that end is not part of it. `line` holds the bytes before the line feed (all that is left,
// when there is no line feed); returns how the line ended and shortens `length` to the line's
// own bytes.
line_end cut_line_end(std::string_view line, bool ended_by_line_feed, std::size_t& length);

// Takes the next line off the front of `text`, which holds a file from some point to its
// end. False when `text` is empty.
bool take_line(std::string_view& text, std::string_view& line);

// `text` without the UTF-8 byte-order mark it may start with: a mark, not text.
std::string_view without_utf8_byte_order_mark(std::string_view text);

#endif  // REPLACE_BY_LIST_TEXT_LINES_H_
