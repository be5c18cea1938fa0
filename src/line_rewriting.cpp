#include "line_rewriting.h"

#include <algorithm>
#include <functional>

line_rewriting line_rewriter::rewrite(std::string& line, const replacement_list& list,
                                      std::span<std::size_t> replaced_by_pair) {
  filter_.forget_all();
  candidates_.clear();
  // A key the line holds for the first time brings in the pairs indexed under it that come
  // after the pair just applied; each pair has one key, so none comes in twice.
  std::size_t first_to_bring = 0;
  // Called for every key a line holds: worth inlining.
  const auto bring_in = [&](unsigned key) __attribute__((always_inline)) {
    if (!list.has_pairs_with_key(key)) return;
    const auto pairs = list.pairs_with_key(key);
    for (auto each = std::lower_bound(pairs.begin(), pairs.end(), first_to_bring);
         each != pairs.end(); ++each) {
      candidates_.push_back(*each);
      std::push_heap(candidates_.begin(), candidates_.end(), std::greater<>());
    }
  };
  filter_.remember(line, list.needed(), bring_in);

  std::size_t replacements = 0;
  bool line_kept = false;
  while (!candidates_.empty()) {
    std::pop_heap(candidates_.begin(), candidates_.end(), std::greater<>());
    const std::uint32_t position = candidates_.back();
    candidates_.pop_back();
    const replacement_list::pair& pair = list.pairs()[position];
    if (!filter_.may_hold(pair.search_text)) continue;
    if (!line_kept) {
      line_before_.assign(line);
      line_kept = true;
    }
    const pair_rewriting done =
        apply_replacement_pair(line, pair.search_text, pair.replacement_text, scratch_);
    if (done.replacements == 0) continue;
    replacements += done.replacements;
    if (!replaced_by_pair.empty()) replaced_by_pair[position] += done.replacements;
    first_to_bring = position + 1;
    // Only pieces that reach into the changed part of the line can be new.
    const std::size_t reach = long_piece - 1;
    const std::size_t begin = done.change_begin > reach ? done.change_begin - reach : 0;
    const std::size_t end = std::min(line.size(), done.change_end + reach);
    filter_.remember(std::string_view(line).substr(begin, end - begin), list.needed(), bring_in);
  }
  return {replacements, replacements != 0 && line != line_before_};
}

void line_rewriter::give_back_more_than(std::size_t usual) {
  scratch_.give_back_more_than(usual);
  if (line_before_.capacity() > usual) std::string().swap(line_before_);
}
