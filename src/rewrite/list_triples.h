// The one reading of list.txt: triples of lines, each with the number of its first line.
// The pass takes its pairs from it and the check of the list its findings, so that what the
// user is told is always about the pairs that were applied.
#ifndef REPLACE_BY_LIST_LIST_TRIPLES_H_
#define REPLACE_BY_LIST_LIST_TRIPLES_H_

#include <cstddef>
#include <string_view>

// A search line, a replacement line and a separator that is ignored. A triple counts only
// when all three lines are there: the list may end after one or two lines of its last one.
struct list_triple {
  // The line of list.txt the search text is on, counting from 1.
  std::size_t line_number = 0;
  // 3, or 1 or 2 for what the list ends with.
  std::size_t lines = 0;
  std::string_view search_text;
  std::string_view replacement_text;
  std::string_view separator;

  bool complete() const { return lines == 3; }
};

// Reads the triples of a list in order, by the line rule of the working files (see
// take_line). The views point into the bytes given.
class list_triple_reader {
 public:
  // `list` is the whole of list.txt; a UTF-8 byte-order mark at its start is skipped.
  explicit list_triple_reader(std::string_view list);

  // The triples of what is left of a list from a line on: `rest` starts at the start of
  // line `line_number`. For reading a list as if a line had been added or taken away.
  static list_triple_reader from_line(std::string_view rest, std::size_t line_number);

  // The next triple; false when the list has no line left.
  bool next(list_triple& triple);

  // What is left to read, from the start of a line.
  std::string_view rest() const { return rest_; }

 private:
  list_triple_reader(std::string_view rest, std::size_t line_number)
      : rest_(rest), line_number_(line_number) {}

  std::string_view rest_;
  std::size_t line_number_ = 1;
};

#endif  // REPLACE_BY_LIST_LIST_TRIPLES_H_
