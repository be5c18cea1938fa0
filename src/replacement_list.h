// The replacement pairs of list.txt, read from the file anew for every input line.
#ifndef REPLACE_BY_LIST_REPLACEMENT_LIST_H_
#define REPLACE_BY_LIST_REPLACEMENT_LIST_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.h"

// The list is a sequence of triples of lines: search text, replacement text, and a
// separator that is ignored. A triple counts only when all three lines are there, so the
// last pair needs at least one byte after the line end of its replacement text. A UTF-8
// byte-order mark at the start of the file is skipped.
//
// The file is read for every input line, so that the list is never held longer than one
// line's processing; a list of up to `small_list_limit` bytes is read in one go and, when
// its bytes are those of the previous reading, the pairs found then serve again instead of
// being found anew. A larger list is streamed, one triple at a time.
class replacement_list {
 public:
  static constexpr std::size_t default_small_list_limit = 1 << 16;

  explicit replacement_list(std::size_t small_list_limit = default_small_list_limit);

  // Reads the list in `file` from its start and calls apply(search_text, replacement_text)
  // for each whole triple, in list order. Returns 0, or the errno of a failed read.
  template <typename Apply>
  int for_each_pair(std::FILE* file, Apply&& apply) {
    if (const int error = start_reading(file); error != 0) return error;
    if (!streaming_) {
      for (const pair& each : pairs_) apply(each.search_text, each.replacement_text);
      return 0;
    }
    while (next_streamed_pair())
      apply(std::string_view(search_text_), std::string_view(replacement_text_));
    return streamed_.read_error();
  }

 private:
  struct pair {
    std::string_view search_text;
    std::string_view replacement_text;
  };

  int start_reading(std::FILE* file);
  void find_pairs_in_snapshot();
  bool next_streamed_pair();

  const std::size_t small_list_limit_;
  std::unique_ptr<char[]> block_;
  // The bytes of the last small list read, and its pairs, which point into it.
  std::string snapshot_;
  std::vector<pair> pairs_;
  bool streaming_ = false;
  line_reader streamed_;
  std::string search_text_;
  std::string replacement_text_;
  std::string separator_line_;
};

#endif  // REPLACE_BY_LIST_REPLACEMENT_LIST_H_
