// Finding which search texts of a list occur in a line, in one walk over the line whose cost
// hardly grows with the list.
#ifndef REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_
#define REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// The distinct search texts of a list, sorted as byte strings, walked over a line in one of
// two ways.
//
// A list of up to a few thousand texts becomes an automaton (Aho and Corasick's): a state for
// each prefix of a text, and a table that gives for each state and byte the state of the
// longest such prefix that the line ends with. The walk is then one lookup a byte, whatever
// the line holds; a state whose prefixes end a text is marked in the table, so that only
// there the texts are told. Bytes that no text holds share one column of the table.
//
// A larger list, whose table would not fit in a few megabytes, is walked by its sorted
// texts: the texts that a line holds at a position are those that are prefixes of the line
// from there; in sorted order they all lie on the chain of prefixes of the last text not
// greater than the rest of the line, which a binary search finds among the few texts that
// begin with the same two bytes. Each text knows its longest prefix that is a text too, so
// the chain costs a step for each text found. A table with an entry for each pair of bytes
// rules out most positions of a line at once; texts of one byte are looked up directly.
class search_text_index {
 public:
  // Indexes the non-empty texts among `search_texts`, pair positions being their places
  // there; `text_of_each`, when given, receives the text of each pair (an index below
  // text_count(), or none for an empty one). The texts must outlive the index. Throws
  // std::bad_alloc. An automaton of more than `largest_automaton` table entries is not made.
  void build(std::span<const std::string_view> search_texts,
             std::span<std::uint32_t> text_of_each = {},
             std::size_t largest_automaton = largest_automaton_made);

  static constexpr std::uint32_t none = 0xFFFFFFFF;
  // A million entries of four bytes: a list of some ten thousand bytes of texts.
  static constexpr std::size_t largest_automaton_made = std::size_t{1} << 20;

  // Whether the walk is the automaton's.
  bool walks_by_automaton() const { return !next_.empty(); }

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
  // The first eight bytes, the first one highest and zeros past the end: comparing these
  // orders two texts as their bytes do, unless they are equal.
  static std::uint64_t first_eight_bytes_of(const char* bytes, std::size_t size) {
    if (size >= 8 && std::endian::native == std::endian::little) {
      std::uint64_t eight;
      std::memcpy(&eight, bytes, 8);
      return __builtin_bswap64(eight);
    }
    std::uint64_t eight = 0;
    for (std::size_t i = 0; i < 8; ++i)
      eight = eight << 8 | (i < size ? static_cast<unsigned char>(bytes[i]) : 0);
    return eight;
  }

  // Two bytes as one number in the machine's own order, the index of pair_begins_a_text_:
  // one load, where the walk over a line looks at every position.
  static std::uint16_t pair_of_bytes_at(const char* bytes) {
    std::uint16_t pair;
    std::memcpy(&pair, bytes, 2);
    return pair;
  }

  bool byte_is_a_text(char byte) const {
    const unsigned value = static_cast<unsigned char>(byte);
    return (single_bytes_[value >> 6] >> (value & 63)) & 1;
  }

  // Whether text `each` sorts after `rest`, a line from some position to its end.
  bool sorts_after(std::uint32_t each, std::uint64_t rest_first_eight,
                   std::string_view rest) const {
    if (first_eight_[each] != rest_first_eight) return first_eight_[each] > rest_first_eight;
    const std::string_view text = texts_[each];
    const int order = std::memcmp(text.data(), rest.data(), std::min(text.size(), rest.size()));
    return order != 0 ? order > 0 : text.size() > rest.size();
  }

  // False once found returned false. `rest` is the line from `position`.
  bool find_at(std::string_view rest, std::size_t position, auto& found) const;

  // Makes the automaton unless its table would have more than `largest` entries; false then.
  bool build_automaton(std::size_t largest);
  void build_sorted_walk();
  template <typename Found>
  void walk_by_automaton(std::string_view line, std::size_t from, std::size_t to,
                         Found& found) const;
  template <typename Found>
  void walk_by_sorted_texts(std::string_view line, std::size_t from, std::size_t to,
                            Found& found) const;

  // The automaton. For each state, a row of a column for each class of bytes: the state
  // reached, as the offset of its row, with ends_a_text set when a text ends there.
  static constexpr std::uint32_t ends_a_text = 0x80000000;
  std::vector<std::uint32_t> next_;
  std::uint8_t class_of_byte_[256] = {};
  std::uint32_t classes_ = 1;
  // For each state: the text that is its prefix, if it is one, and the nearest state among
  // the shorter prefixes that the line ends with whose prefix is a text, or none.
  std::vector<std::uint32_t> text_of_state_;
  std::vector<std::uint32_t> next_state_with_a_text_;

  // Sorted, distinct, non-empty.
  std::vector<std::string_view> texts_;
  std::vector<std::uint64_t> first_eight_;
  // The longest text of two bytes or more that is a proper prefix of each, or none.
  std::vector<std::uint32_t> longest_prefix_;
  std::vector<std::uint32_t> first_pair_of_;
  std::vector<std::uint32_t> pairs_;
  // For each pair of bytes, the texts of two bytes or more that begin with it.
  struct text_range {
    std::uint32_t begin;
    std::uint32_t end;
  };
  std::vector<text_range> texts_with_pair_of_bytes_;
  // 1 for the pairs of bytes (see pair_of_bytes_at) that begin a text of two bytes or more:
  // a byte each rather than a bit, which costs the walk a shift and a mask at every position.
  std::vector<std::uint8_t> pair_begins_a_text_;
  // The text of each single byte, or none.
  std::vector<std::uint32_t> text_of_byte_;
  std::uint64_t single_bytes_[4] = {};
  // The bytes that some text holds after its first byte, and before its last.
  std::uint64_t bytes_after_a_first_[4] = {};
  std::uint64_t bytes_before_a_last_[4] = {};
  bool has_single_bytes_ = false;
  std::size_t longest_ = 0;
};

bool search_text_index::find_at(std::string_view rest, std::size_t position, auto& found) const {
  if (has_single_bytes_) {
    const std::uint32_t single = text_of_byte_[static_cast<unsigned char>(rest[0])];
    if (single != none && !found(single, position)) return false;
  }
  if (rest.size() < 2) return true;
  const std::uint16_t pair = pair_of_bytes_at(rest.data());
  if (!pair_begins_a_text_[pair]) return true;
  const text_range group = texts_with_pair_of_bytes_[pair];
  std::uint32_t low = group.begin;
  std::uint32_t high = group.end;
  const std::uint64_t rest_first_eight = first_eight_bytes_of(rest.data(), rest.size());
  // The first text that sorts after the rest of the line; the one before it is the last
  // that may be a prefix.
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (sorts_after(middle, rest_first_eight, rest))
      high = middle;
    else
      low = middle + 1;
  }
  if (low == group.begin) return true;
  std::uint32_t each = low - 1;
  const std::string_view last = texts_[each];
  std::size_t common = 2;
  const std::size_t most = std::min(last.size(), rest.size());
  while (common < most && last[common] == rest[common]) ++common;
  for (; each != none; each = longest_prefix_[each])
    if (texts_[each].size() <= common && !found(each, position)) return false;
  return true;
}

template <typename Found>
void search_text_index::find_at_positions(std::string_view line, std::size_t from, std::size_t to,
                                          Found&& found) const {
  if (texts_.empty() || from >= to) return;
  if (walks_by_automaton())
    walk_by_automaton(line, from, to, found);
  else
    walk_by_sorted_texts(line, from, to, found);
}

template <typename Found>
void search_text_index::walk_by_automaton(std::string_view line, std::size_t from,
                                          std::size_t to, Found& found) const {
  // Starting afresh at `from`, no text that begins before it is seen; one that begins before
  // `to` ends at most longest - 1 bytes after it.
  const std::size_t end = std::min(line.size(), to + longest_ - 1);
  const std::uint32_t* const next = next_.data();
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(line.data());
  std::uint32_t row = 0;
  for (std::size_t at = from; at < end; ++at) {
    row = next[row + class_of_byte_[bytes[at]]];
    if (!(row & ends_a_text)) continue;
    row &= ~ends_a_text;
    std::uint32_t state = row / classes_;
    if (text_of_state_[state] == none) state = next_state_with_a_text_[state];
    // Longest first: each text after begins later.
    for (; state != none; state = next_state_with_a_text_[state]) {
      const std::uint32_t text = text_of_state_[state];
      const std::size_t position = at + 1 - texts_[text].size();
      if (position >= to) break;
      if (!found(text, position)) return;
    }
  }
}

template <typename Found>
void search_text_index::walk_by_sorted_texts(std::string_view line, std::size_t from,
                                             std::size_t to, Found& found) const {
  // The positions where a text may begin are marked first, 64 at a time, without a branch
  // for each: in text most positions are ruled out, in an order no prediction follows.
  for (std::size_t chunk = from; chunk < to; chunk += 64) {
    const std::size_t end = std::min(to, chunk + 64);
    std::uint64_t may_begin = 0;
    const std::size_t pairs_end = std::min(end, line.size() - 1);
    for (std::size_t position = chunk; position < pairs_end; ++position)
      may_begin |= std::uint64_t{pair_begins_a_text_[pair_of_bytes_at(line.data() + position)]}
                   << (position - chunk);
    if (has_single_bytes_)
      for (std::size_t position = chunk; position < end; ++position)
        may_begin |= std::uint64_t{byte_is_a_text(line[position])} << (position - chunk);
    for (; may_begin != 0; may_begin &= may_begin - 1) {
      const std::size_t position = chunk + static_cast<std::size_t>(__builtin_ctzll(may_begin));
      if (!find_at(line.substr(position), position, found)) return;
    }
  }
}

#endif  // REPLACE_BY_LIST_SEARCH_TEXT_INDEX_H_
