// A message broken into rows of a console's width at its spaces, so that the console never
// breaks a word itself.
#ifndef REPLACE_BY_LIST_WRAPPED_TEXT_H_
#define REPLACE_BY_LIST_WRAPPED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

// `text` in Windows-1251, one byte a character, with its line ends kept and each line longer
// than `columns` broken at the last space that leaves a row of at most `columns` characters;
// the spaces at a break are dropped, and each row after it starts at column 0. A no-break
// space (0xA0) never breaks; spaces that begin a line are kept as its indent; a word longer
// than a row stands whole on a row of its own. `columns` 0: `text` as it is.
std::string wrapped_text(std::string_view text, std::size_t columns);

#endif  // REPLACE_BY_LIST_WRAPPED_TEXT_H_
