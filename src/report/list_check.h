// Mistakes a list is likely to hold, found so that the user can be told about them.
#ifndef REPLACE_BY_LIST_LIST_CHECK_H_
#define REPLACE_BY_LIST_LIST_CHECK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One likely mistake, at a line of list.txt (counting from 1). Texts of the list are kept
// only as far as they are shown (see kept_for_showing).
struct list_mistake {
  enum class kind {
    // The list ends one or two lines into its last triple: that pair was not applied.
    // `lines`: how many of its lines are there; `line_ends_needed`: how many ENTERs at the
    // very end of the list make it a pair.
    last_pair_unapplied,
    // Text where a separator should be, and the pairs read better from there on with an
    // empty line before it: one is missing above, and every pair after it is shifted. The
    // text is in `separator`.
    missing_empty_line,
    // `lines` empty lines (1 or 2) where a search text should be, and the pairs read better
    // without them: every pair after them is shifted.
    extra_empty_lines,
    // A separator that holds text, most likely a note: the pairs read worse without it.
    note_in_separator,
    // A pair with an empty search text, which replaces nothing.
    empty_search_text,
    // A pair whose two texts are the same, which changes nothing; the other pairs alike are
    // in `more_lines`.
    pair_changes_nothing,
    // A search or replacement line that ends in a space or a tab where the other text of its
    // pair does not, in a list whose lines mostly end in neither: most likely typed by
    // mistake, and it glues or parts words. `separator` is the space or the tab, the two
    // texts are the pair's; the other lines alike are in `more_lines`.
    blank_at_the_end_of_a_line,
    // The shapes of a whole list that is not written in triples, each told alone:
    // pairs one after the other without the empty line, most triples read wrong by it;
    pairs_without_empty_lines,
    // an empty line after every line, as a word processor pastes it;
    double_spaced,
    // two empty lines after every pair, where there should be one;
    two_empty_lines_between_pairs,
    // each pair on one line, its two texts apart by `separator`: "=", "=>", "->", an arrow
    // or a tab (the first such line, at `line_number`, with its texts in `search_text` and
    // `replacement_text`);
    one_pair_a_line,
    // lines that end in a carriage return alone, which the program does not take for a line
    // end: the whole list is one line;
    carriage_returns_only,
    // and most triples read wrong in no shape the check knows: never told as a note.
    triples_mostly_off,
  };
  kind what;
  std::size_t line_number;
  std::size_t lines = 1;
  std::size_t line_ends_needed = 0;
  std::string search_text{};
  std::string replacement_text{};
  std::string separator{};
  // Lines of list.txt with the same finding, after `line_number`, in order.
  std::vector<std::size_t> more_lines{};
};

// What the list holds that the user should know. The list is read exactly as the pass
// reads it (list_triple_reader): these explain what that reading did with a list that was
// probably meant otherwise.
struct list_findings {
  // No byte at all, the byte-order mark apart.
  bool empty = false;
  // Not a pair that can replace anything, and no mistake to explain why: only empty lines.
  bool no_pairs = false;
  // In the order of their lines. A shifted list gets one mistake for the shift, where the
  // line is to be added or taken away, and nothing after it, since every later pair and
  // the end of the list are read wrong by the same shift. Of the others, the first of each
  // kind.
  std::vector<list_mistake> mistakes;

  // Nothing the pass could apply: an empty list, or one without a single pair.
  bool nothing_to_replace() const { return empty || no_pairs; }
};

// `bytes` is the whole of list.txt. `every_pair_replaced` tells that each pair of the list,
// read as the pass reads it, replaced something: a list that reads oddly but did what its
// author meant (a note in every third line) is then told as that.
list_findings check_replacement_list(std::string_view bytes, bool every_pair_replaced = false);

#endif  // REPLACE_BY_LIST_LIST_CHECK_H_
