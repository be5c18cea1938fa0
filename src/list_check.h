// Mistakes a list is likely to hold, found so that the user can be told about them.
#ifndef REPLACE_BY_LIST_LIST_CHECK_H_
#define REPLACE_BY_LIST_LIST_CHECK_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The first occurrence of each kind of likely mistake; line numbers count from 1. The list
// is read exactly as the pass reads it (see replacement_list): these only explain what that
// reading did with a list that was probably meant otherwise.
struct list_findings {
  // The list ends with a search line and a replacement line and nothing after them, as an
  // editor saves the last line without a line end: that pair was not applied.
  struct unapplied_last_pair {
    std::size_t line_number;
    std::string search_text;
    std::string replacement_text;
  };
  std::optional<unapplied_last_pair> last_pair_unapplied;
  // An empty search line in a triple whose other lines are not both empty: probably two empty
  // lines between pairs, which shift every pair from there on.
  std::optional<std::size_t> empty_search_line;
  // A separator line that holds text: a missing line above it shifts the pairs from there
  // on, unless it is a note.
  std::optional<std::size_t> separator_with_text;

  bool any() const { return last_pair_unapplied || empty_search_line || separator_with_text; }
};

// `bytes` is the whole of list.txt.
list_findings check_replacement_list(std::string_view bytes);

#endif  // REPLACE_BY_LIST_LIST_CHECK_H_
