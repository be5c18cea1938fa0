// Rewriting one line by every pair of a list, in list order.
#ifndef REPLACE_BY_LIST_LINE_REWRITING_H_
#define REPLACE_BY_LIST_LINE_REWRITING_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "replacement_list.h"
#include "replacement_pair.h"
#include "text_key_filter.h"

// Applies each pair of the list to the line as the pairs before it left it, exactly as going
// through the whole list would, but looks only at the pairs whose key (see
// replacement_list) the line holds, or comes to hold through the text a pair puts in: the
// cost grows with the line and the pairs that can occur in it, hardly with the list.
// Keeps its working space from line to line.
struct line_rewriting {
  // Occurrences replaced, each step of the repeated rule counting one.
  std::size_t replacements = 0;
  // Whether the line's bytes differ from what they were: pairs may put back what others
  // took away (a -> b, then b -> a), or replace a text by itself.
  bool changed = false;
};

class line_rewriter {
 public:
  // Each pair that replaced something adds its count to `replaced_by_pair` at its position
  // in list.pairs(), when that is given. Throws std::bad_alloc.
  line_rewriting rewrite(std::string& line, const replacement_list& list,
                         std::span<std::size_t> replaced_by_pair = {});

  // Frees working space larger than `usual` bytes (see rewriting_scratch).
  void give_back_more_than(std::size_t usual);

 private:
  // The line as it was, kept only once a pair may apply: most lines are never copied.
  std::string line_before_;
  text_key_filter filter_;
  // The pairs still to look at for this line, a heap with the first in list order on top.
  std::vector<std::uint32_t> candidates_;
  rewriting_scratch scratch_;
};

#endif  // REPLACE_BY_LIST_LINE_REWRITING_H_
