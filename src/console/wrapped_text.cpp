#include "wrapped_text.h"

namespace {

// Appends `line`, which holds no line end, broken into rows of at most `columns` characters
// wherever its words allow.
void append_wrapped_line(std::string_view line, std::size_t columns, std::string& wrapped) {
  while (line.size() > columns) {
    const std::size_t words_begin = line.find_first_not_of(' ');
    if (words_begin == std::string_view::npos) break;
    // A space right after a full row breaks there: the row before it fits exactly.
    std::size_t space = line.rfind(' ', columns);
    if (space == std::string_view::npos || space < words_begin) {
      // The first word alone is longer than a row: it stays whole, and the break comes after it.
      space = line.find(' ', words_begin);
      if (space == std::string_view::npos) break;
    }
    std::size_t row_end = space;
    while (line[row_end - 1] == ' ') --row_end;
    wrapped.append(line.substr(0, row_end));
    const std::size_t next_word = line.find_first_not_of(' ', space);
    // Spaces at the end of a line would only spill over into a row of their own.
    if (next_word == std::string_view::npos) return;
    wrapped += '\n';
    line.remove_prefix(next_word);
  }
  wrapped.append(line);
}

}  // namespace

std::string wrapped_text(std::string_view text, std::size_t columns) {
  if (columns == 0) return std::string(text);
  std::string wrapped;
  wrapped.reserve(text.size() + text.size() / columns);
  for (;;) {
    const std::size_t line_end = text.find('\n');
    append_wrapped_line(text.substr(0, line_end), columns, wrapped);
    if (line_end == std::string_view::npos) return wrapped;
    wrapped += '\n';
    text.remove_prefix(line_end + 1);
  }
}
