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
class line_rewriter {
 public:
  // Returns how many occurrences the pairs replaced. Each pair that replaced something adds
  // its count to `replaced_by_pair` at its position in list.pairs(), when that is given.
  // Throws std::bad_alloc.
  std::size_t rewrite(std::string& line, const replacement_list& list,
                      std::span<std::size_t> replaced_by_pair = {});

  // Frees working space larger than `usual` bytes (see rewriting_scratch).
  void give_back_more_than(std::size_t usual) { scratch_.give_back_more_than(usual); }

 private:
  text_key_filter filter_;
  // The pairs still to look at for this line, a heap with the first in list order on top.
  std::vector<std::uint32_t> candidates_;
  rewriting_scratch scratch_;
};

#endif  // REPLACE_BY_LIST_LINE_REWRITING_H_
