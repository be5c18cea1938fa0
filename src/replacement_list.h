// The replacement pairs of list.txt.
#ifndef REPLACE_BY_LIST_REPLACEMENT_LIST_H_
#define REPLACE_BY_LIST_REPLACEMENT_LIST_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text_key_filter.h"

// The list is a sequence of triples of lines: search text, replacement text, and a
// separator that is ignored, read by list_triple_reader. A triple counts only when all three
// lines are there, so the last pair needs at least one byte after the line end of its
// replacement text. A UTF-8 byte-order mark at the start of the file is skipped.
//
// The whole list is held in memory, with its pairs pointing into it; reading the file again
// finds the pairs anew only when its bytes changed. The pairs are indexed by one key of
// their search text (text_key_filter.h), the one that fewest search texts of the list share,
// so that a line needs to look only at the pairs whose key it holds.
class replacement_list {
 public:
  struct pair {
    std::string_view search_text;
    std::string_view replacement_text;
    // The line of list.txt that holds the search text.
    std::size_t line_number;
  };

  replacement_list() = default;
  // The pairs point into this object's own copy of the list: it stays where it is.
  replacement_list(const replacement_list&) = delete;
  replacement_list& operator=(const replacement_list&) = delete;

  // Takes the list from `bytes`, the whole file, and finds its pairs, unless the bytes are
  // those it holds. Throws std::bad_alloc when the list does not fit in memory.
  void take_bytes(std::string_view bytes);

  // The whole list as last read.
  std::string_view bytes() const { return bytes_; }

  // The pairs in list order.
  const std::vector<pair>& pairs() const { return pairs_; }

  // Grows by one each time the pairs are found anew from changed bytes: what was counted for
  // the positions in pairs() holds for as long as it stays the same.
  std::uint64_t version() const { return version_; }

  // The kinds of key the search texts of the list need a line to be looked at for.
  needed_keys needed() const { return needed_; }

  // Whether any pair is indexed under `key`: a small table that stays in the cache, looked
  // at before the large one.
  bool has_pairs_with_key(unsigned key) const {
    return (keys_with_pairs_[key >> 6] >> (key & 63)) & 1;
  }

  // The positions in pairs(), ascending, of the pairs indexed under `key` (see
  // text_key_filter.h). A pair with an empty search text, which never applies, has no key.
  std::span<const std::uint32_t> pairs_with_key(unsigned key) const {
    return {pairs_by_key_.data() + first_of_key_[key],
            pairs_by_key_.data() + first_of_key_[key + 1]};
  }

 private:
  void find_pairs();
  void index_pairs();

  std::string bytes_;
  std::vector<pair> pairs_;
  std::uint64_t version_ = 0;
  needed_keys needed_;
  std::vector<std::uint32_t> first_of_key_ = std::vector<std::uint32_t>(text_key_count + 1, 0);
  std::vector<std::uint32_t> pairs_by_key_;
  std::vector<std::uint64_t> keys_with_pairs_ = std::vector<std::uint64_t>(text_key_count / 64, 0);
};

#endif  // REPLACE_BY_LIST_REPLACEMENT_LIST_H_
