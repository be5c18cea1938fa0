// Finding which search texts of a list occur in a line, in one walk over the line whose cost
// hardly grows with the list.
#ifndef REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_
#define REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "replacement_may_make.h"

// The texts that a walk of a block of lines found (see search_text_index::find_in_lines), and
// its working space, kept from block to block.
struct texts_in_lines {
  // A text, by its index, and where it begins in the block.
  struct text_found {
    std::uint32_t text;
    std::uint32_t position;
  };
  // A line that holds a text: where it begins and ends (after its line feed) in the block,
  // and where its texts begin in `texts`. A line where more texts end than it has bytes holds
  // only the first of each text (`first_of_each_only`): all that the pairs one by one ask of
  // the walk; none are held for a line `walked_alone`, where even those are more than its
  // bytes, which is to be walked on its own.
  struct line {
    std::size_t begins;
    std::size_t ends;
    std::size_t first_text;
    bool walked_alone = false;
    bool first_of_each_only = false;
  };
  // The largest block walked at once: positions are counted in 32 bits.
  static constexpr std::size_t largest_block = std::size_t{1} << 31;

  std::vector<line> lines;
  std::vector<text_found> texts;

  std::span<const text_found> texts_of(std::size_t each) const {
    const std::size_t end = each + 1 < lines.size() ? lines[each + 1].first_text : texts.size();
    return std::span(texts).subspan(lines[each].first_text, end - lines[each].first_text);
  }

  // Where the walks found texts to end, and the state they were in there: room for one at
  // each byte of the largest block walked so far.
  struct text_end {
    std::uint32_t position;
    std::uint32_t state;
  };
  std::unique_ptr<text_end[]> ends;
  std::size_t room_for_ends = 0;
  // A bit for each text of the list, set for the texts of a line that holds the first of each
  // only while its texts are told: nought between walks.
  std::vector<std::uint64_t> texts_held;
};

// The distinct search texts of a list, sorted as byte strings, and an automaton (Aho and
// Corasick's) made of them: a state for each prefix of a text, the state being the longest
// such prefix that the line walked so far ends with. Each byte of a line takes the walk from
// state to state, whatever the line holds, and a state whose prefixes end a text is marked, so
// that only there the texts are told.
//
// The states a walk comes to most (those that most texts pass through: where a walk over
// text spends most of its time) have a row each in a table with a column for each byte that
// some text holds (the others share one): one lookup a byte. With a large list the table
// would take tens of megabytes, so the states past its first megabyte keep a record of
// sixteen bytes instead: the columns of their branches, whether a text ends there, their
// first child (the children of such a state are numbered one after another, so a branch's
// rank among the columns is its child), the state each falls back to (the longest shorter
// prefix the line ends with), and the longest text that ends there. A byte that is none of their
// branches takes the walk back towards the rows, a step for each byte that took it forward.
// Both a row and a record tell the texts that end at their state without a look elsewhere,
// but for the second and later ones.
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
  // The same, the texts given back once they are sorted, before the automaton is made: a
  // large list's are not held twice while it is.
  void build(std::vector<std::string_view>&& search_texts,
             std::span<std::uint32_t> text_of_each = {},
             std::size_t largest_table = largest_table_made);

  static constexpr std::uint32_t none = 0xFFFFFFFF;
  // A megabyte of entries of four bytes: every state of a list of a few thousand bytes of
  // texts (200 words take 24,000 entries), and the states most texts pass through of any list.
  static constexpr std::size_t largest_table_made = std::size_t{1} << 18;

  // The most bytes of texts indexed, a gigabyte: a state and a pair position are numbered
  // in 32 bits, a state's top bit marks a text's end, and each byte of a text makes at most
  // one state beyond the table. A list this large is refused before it comes here (no list
  // holds more bytes of search texts than bytes in all).
  static constexpr std::size_t largest_texts = std::size_t{1} << 30;

  // How many states have a row in the table, and how many in all.
  std::size_t states_with_rows() const { return states_with_rows_; }
  std::size_t states() const { return states_; }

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

  // Finds every text in `lines`, whole lines each ended by a line feed as a block of a file
  // holds them, at most texts_in_lines::largest_block bytes: `found` then holds the lines that
  // hold one, ascending, each with its texts as find_in reports them for that line alone (by
  // where they end, the longest first among those ending together). No text holds a line
  // feed, so one walk over the whole block finds them all, and the lines without one need no
  // further look. A line where more texts end than it has bytes is told with the first of
  // each text only, and where those too are more, with none, as walked_alone: what is held
  // stays within a few words for each byte walked. A line is
  // taken as it is in the block: a text that ends with the carriage
  // return of its end is found, and belongs to no line once that end is cut off. Three walks
  // go side by side over three parts of the block, so that each one's chain of dependent
  // loads overlaps the others'.
  void find_in_lines(std::string_view lines, texts_in_lines& found) const;

  std::size_t text_count() const { return texts_.size(); }
  std::string_view text(std::uint32_t each) const { return texts_[each]; }

  // The positions, ascending, of the pairs whose search text is `each`.
  std::span<const std::uint32_t> pairs_of(std::uint32_t each) const {
    return {pairs_.data() + first_pair_of_[each], pairs_.data() + first_pair_of_[each + 1]};
  }

  // Whether text `each` occurs inside a longer text of the list past its first byte. Where it
  // does not, an occurrence of it tells that none told after it by a walk (told in the order
  // of their ends) begins before it: such an occurrence would hold it past its first byte.
  bool occurs_inside_another(std::uint32_t each) const {
    return inside_another_[each / 64] >> (each % 64) & 1;
  }

  // Whether no text holds `byte`: an occurrence that holds it holds none of the list's.
  bool no_text_holds(char byte) const {
    return class_of_byte_[static_cast<unsigned char>(byte)] == 0;
  }

  // The length of the longest text: a change of a line can make new occurrences only where
  // they reach into it, so only that many positions before it are looked at again.
  std::size_t longest() const { return longest_; }

  // Whether putting `replacement` into a line can make an occurrence of a text that the line
  // did not hold, by the rule of replacement_may_make.h: when it cannot, a change it makes
  // need not be walked again.
  bool replacement_may_make_a_text(std::string_view replacement) const;
  // Whether it can make one that reaches out of it, across its first or last byte (an empty
  // one joins the bytes on either side of it): where it cannot, the texts it makes are
  // those that lie inside it, wherever it is put.
  bool replacement_may_make_a_text_across_its_ends(std::string_view replacement) const {
    return replacement_may_make_across_its_ends(replacement, end_bytes_);
  }

 private:
  // The texts sorted, their pairs, and what the rewriting asks of them all; then the automaton.
  void take_the_texts(std::span<const std::string_view> search_texts,
                      std::span<std::uint32_t> text_of_each);
  void build_automaton(std::size_t largest_table);

  // A state as the walk holds it: for a state with a row, the offset of its row in table_;
  // for the others, table_.size() plus the place of their record in records_. ends_a_text is
  // set where some text ends at the state.
  static constexpr std::uint32_t ends_a_text = 0x80000000;
  // Every state held, rows and the others, stays below the mark, and every position below none.
  static_assert(largest_table_made + largest_texts + 1 < ends_a_text);

  // The longest text that ends at a state, and its length: a match is told without looking
  // further. shorter_texts_too is set in `text` where shorter_text_[text] holds a text.
  struct text_at_state {
    std::uint32_t text;
    std::uint32_t length;
  };
  static constexpr std::uint32_t shorter_texts_too = 0x80000000;

  // A state without a row: all that a step from it, or a text that ends there, asks for is in
  // its one record, since a walk over text comes to most such states seldom and each look
  // elsewhere would wait for memory of its own. Its branches are the columns, ascending, of
  // up to three children in fields of nine bits (0 where there is none, since the walk never
  // asks for column 0), or, where it has more, with wide_branches set and the place of their
  // bitmap in wide_ below it; ends_here is set where a text ends at the state, so that the
  // step into it tells so from the record that the next step reads anyway.
  struct state_record {
    std::uint32_t branches;
    // Held; the children follow it, in the order of their columns.
    std::uint32_t first_child;
    // Held, unmarked.
    std::uint32_t falls_back_to;
    // The longest text that ends at the state (none where none does), shorter_texts_too set
    // as in text_at_state; its length is in length_of_.
    std::uint32_t first_text;
  };
  static constexpr std::uint32_t ends_here = 0x80000000;
  static constexpr std::uint32_t wide_branches = 0x40000000;
  static constexpr std::uint32_t wide_place = 0x3FFFFFFF;
  static constexpr std::uint32_t column_bits = 9;
  static constexpr std::uint32_t column_field = 0x1FF;
  // Every column, up to one for each byte value, fits in a field.
  static_assert(column_field >= 256);
  // The branches of a state with more than three: a bit for each column above 0, and for each
  // word of the bitmap how many branches the words before it hold.
  struct wide_record {
    std::uint64_t columns[4];
    std::uint8_t branches_before[4];
  };

  // The longest text that ends at the state of a record where one does, with its length.
  text_at_state text_of_record(std::uint32_t place) const {
    const std::uint32_t text = records_[place].first_text;
    return {text, length_of_[text & ~shorter_texts_too]};
  }

  // Which of a record's children takes `column`, counted from its first, or none.
  std::uint32_t rank_of_branch(std::uint32_t branches, std::uint32_t column) const {
    if (!(branches & wide_branches)) {
      if ((branches & column_field) == column) return 0;
      if ((branches >> column_bits & column_field) == column) return 1;
      if ((branches >> 2 * column_bits & column_field) == column) return 2;
      return none;
    }
    return rank_of_wide_branch(branches, column);
  }
  // The same for a state with more than three branches, few and away from the walk's loop.
  std::uint32_t rank_of_wide_branch(std::uint32_t branches, std::uint32_t column) const;

  // The step of the walk from a state without a row (held, below the mark) on a byte of
  // `column` (not 0): the state reached, marked where a text ends.
  std::uint32_t advance_without_a_row(std::uint32_t state, std::uint32_t column) const {
    const std::uint32_t rows_end = static_cast<std::uint32_t>(table_.size());
    for (;;) {
      const state_record& record = records_[state - rows_end];
      const std::uint32_t rank = rank_of_branch(record.branches, column);
      if (rank != none) {
        // The children of a state without a row have none either.
        const std::uint32_t child = record.first_child + rank;
        static_assert(ends_here == ends_a_text);
        return child | (records_[child - rows_end].branches & ends_here);
      }
      state = record.falls_back_to;
      if (state < rows_end) return table_[state + column];
    }
  }

  // Sorted, distinct, non-empty.
  std::vector<std::string_view> texts_;
  std::vector<std::uint32_t> first_pair_of_;
  std::vector<std::uint32_t> pairs_;
  // For each text, the longest text that it ends with (none where there is none): the texts
  // that end at a state are its first text and the chain from there.
  std::vector<text_at_state> shorter_text_;
  // The column of each byte: 0 for the bytes that no text holds, the others in byte order.
  std::uint16_t class_of_byte_[256] = {};
  std::uint32_t classes_ = 1;
  std::size_t states_with_rows_ = 0;
  std::size_t states_ = 0;
  // A row: in column 0, which the walk never reads for a step, the first text of its state
  // (none where no text ends there, shorter_texts_too set as in text_at_state); in the columns
  // above, the steps; in one more after them, the first text's length.
  std::vector<std::uint32_t> table_;
  std::vector<state_record> records_;
  // The length of each text.
  std::vector<std::uint32_t> length_of_;
  // A bit for each text, set where it occurs inside another past its first byte.
  std::vector<std::uint64_t> inside_another_;
  std::vector<wide_record> wide_;
  // The bytes that follow a text's first byte, and those that precede its last.
  end_bytes_of_texts end_bytes_;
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
    // Longest first: each text after begins later.
    text_at_state each = state < rows_end ? text_at_state{table[state], table[state + classes_]}
                                          : text_of_record(state - rows_end);
    for (;;) {
      const std::size_t position = at + 1 - each.length;
      if (position >= to) break;
      const std::uint32_t text = each.text & ~shorter_texts_too;
      if (!found(text, position)) return;
      if (!(each.text & shorter_texts_too)) break;
      each = shorter_text_[text];
    }
  }
}

#endif  // REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_
