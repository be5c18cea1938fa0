// Finding which search texts of a list occur in a line, in one walk over the line whose cost
// hardly grows with the list.
#ifndef REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_
#define REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The distinct search texts of a list, sorted as byte strings, and an automaton (Aho and
// Corasick's) made of them: a state for each prefix of a text, the state being the longest
// such prefix that the line walked so far ends with. Each byte of a line takes the walk from
// state to state, whatever the line holds, and a state whose prefixes end a text is marked, so
// that only there the texts are told.
//
// The states nearest the start (the shortest prefixes, where a walk over text spends most of
// its time) have a row each in a table with a column for each byte that some text holds (the
// others share one): one lookup a byte. With a large list the table would take tens of
// megabytes, so the states past the table's first megabyte keep only their own branches and
// the state they fall back to, the longest shorter prefix the line ends with; a byte that is none
// of their branches takes the walk back towards the rows, a step for each byte that took it
// forward.
class search_text_index {
 public:
  // Indexes the non-empty texts among `search_texts`, pair positions being their places
  // there; `text_of_each`, when given, receives the text of each pair (an index below
  // text_count(), or none for an empty one). The texts must outlive the index. Throws
  // std::bad_alloc. The table of rows holds at most `largest_table` entries (at least the
  // row of the start).
  void build(std::span<const std::string_view> search_texts,
             std::span<std::uint32_t> text_of_each = {},
             std::size_t largest_table = largest_table_made);

  static constexpr std::uint32_t none = 0xFFFFFFFF;
  // A megabyte of entries of four bytes: every state of a list of a few thousand bytes of
  // texts (200 words take 23,000 entries), and the first levels of any list.
  static constexpr std::size_t largest_table_made = std::size_t{1} << 18;

  // The most bytes of texts indexed, a gigabyte: a state and a pair position are numbered
  // in 32 bits, a state's top bit marks a text's end, and each byte of a text makes at most
  // one state beyond the table. A list this large is refused before it comes here (no list
  // holds more bytes of search texts than bytes in all).
  static constexpr std::size_t largest_texts = std::size_t{1} << 30;

  // How many states have a row in the table, and how many in all.
  std::size_t states_with_rows() const { return states_with_rows_; }
  std::size_t states() const { return text_of_state_.size(); }

  // Calls found(text, position) with each text (an index below text_count()) that occurs in
  // `line` at a position in [from, to), the positions of each text ascending (those of
  // different texts in any order); a text may be reported more than once. Stops once found
  // returns false.
  template <typename Found>
  void find_at_positions(std::string_view line, std::size_t from, std::size_t to,
                         Found&& found) const;

  // Calls found for each text that occurs in `line` anywhere.
  template <typename Found>
  void find_in(std::string_view line, Found&& found) const {
    find_at_positions(line, 0, line.size(), found);
  }

  std::size_t text_count() const { return texts_.size(); }
  std::string_view text(std::uint32_t each) const { return texts_[each]; }

  // The positions, ascending, of the pairs whose search text is `each`.
  std::span<const std::uint32_t> pairs_of(std::uint32_t each) const {
    return {pairs_.data() + first_pair_of_[each], pairs_.data() + first_pair_of_[each + 1]};
  }

  // The length of the longest text: a change of a line can make new occurrences only where
  // they reach into it, so only that many positions before it are looked at again.
  std::size_t longest() const { return longest_; }

  // Whether putting `replacement` into a line can make an occurrence of a text that the line
  // did not hold (see replacement_may_make): when it cannot, a change it makes need not be
  // walked again.
  bool replacement_may_make_a_text(std::string_view replacement) const;

 private:
  void build_automaton(std::size_t largest_table);

  // A state as the walk holds it: for a state with a row, the offset of its row in table_;
  // for the others, table_.size() plus their number among them. ends_a_text is set where
  // some text ends at the state.
  static constexpr std::uint32_t ends_a_text = 0x80000000;
  // Every state held, rows and the others, stays below the mark, and every position below none.
  static_assert(largest_table_made + largest_texts + 1 < ends_a_text);

  // The step of the walk from a state without a row (held, below the mark) on a byte of
  // `column` (not 0): the state reached, marked where a text ends.
  std::uint32_t advance_without_a_row(std::uint32_t state, std::uint32_t column) const {
    const std::uint32_t rows_end = static_cast<std::uint32_t>(table_.size());
    for (;;) {
      if (state < rows_end) return table_[state + column];
      const std::uint32_t without_row = state - rows_end;
      const branch* each = branches_.data() + first_branch_[without_row];
      const branch* const branches_end = branches_.data() + first_branch_[without_row + 1];
      while (each != branches_end && each->column != column) ++each;
      if (each != branches_end) return each->to;
      state = falls_back_to_[without_row];
    }
  }

  std::uint32_t state_number(std::uint32_t held) const {
    const std::uint32_t rows_end = static_cast<std::uint32_t>(table_.size());
    return held < rows_end ? held / classes_
                           : static_cast<std::uint32_t>(states_with_rows_) + (held - rows_end);
  }

  // Sorted, distinct, non-empty.
  std::vector<std::string_view> texts_;
  std::vector<std::uint32_t> first_pair_of_;
  std::vector<std::uint32_t> pairs_;
  // The column of each byte: 0 for the bytes that no text holds.
  std::uint16_t class_of_byte_[256] = {};
  std::uint32_t classes_ = 1;
  std::size_t states_with_rows_ = 0;
  std::vector<std::uint32_t> table_;
  // The states without a row: each one's branches (the column of their byte, and the state
  // reached), from first_branch_[n] to first_branch_[n + 1], and the state it falls back to.
  struct branch {
    std::uint32_t column;
    std::uint32_t to;
  };
  std::vector<branch> branches_;
  std::vector<std::uint32_t> first_branch_;
  std::vector<std::uint32_t> falls_back_to_;
  // For each state by number: the text that is its prefix, if it is one, and the nearest
  // shorter prefix the line ends with that is a text, or none.
  std::vector<std::uint32_t> text_of_state_;
  std::vector<std::uint32_t> next_state_with_a_text_;
  // The bytes that some text holds after its first byte, and before its last.
  std::uint64_t bytes_after_a_first_[4] = {};
  std::uint64_t bytes_before_a_last_[4] = {};
  std::size_t longest_ = 0;
};

template <typename Found>
void search_text_index::find_at_positions(std::string_view line, std::size_t from, std::size_t to,
                                          Found&& found) const {
  if (texts_.empty() || from >= to) return;
  // Starting afresh at `from`, no text that begins before it is seen; one that begins before
  // `to` ends at most longest - 1 bytes after it.
  const std::size_t end = std::min(line.size(), to + longest_ - 1);
  const std::uint32_t* const table = table_.data();
  const std::uint32_t rows_end = static_cast<std::uint32_t>(table_.size());
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(line.data());
  std::uint32_t state = 0;
  for (std::size_t at = from; at < end; ++at) {
    const std::uint32_t column = class_of_byte_[bytes[at]];
    if (column == 0) {
      // A byte no text holds: no prefix of a text ends here.
      state = 0;
      continue;
    }
    state = state < rows_end ? table[state + column] : advance_without_a_row(state, column);
    if (!(state & ends_a_text)) continue;
    state &= ~ends_a_text;
    std::uint32_t number = state_number(state);
    if (text_of_state_[number] == none) number = next_state_with_a_text_[number];
    // Longest first: each text after begins later.
    for (; number != none; number = next_state_with_a_text_[number]) {
      const std::uint32_t text = text_of_state_[number];
      const std::size_t position = at + 1 - texts_[text].size();
      if (position >= to) break;
      if (!found(text, position)) return;
    }
  }
}

#endif  // REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_
