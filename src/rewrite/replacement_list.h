// The replacement pairs of list.txt.
#ifndef REPLACE_BY_LIST_REPLACEMENT_LIST_H_
#define REPLACE_BY_LIST_REPLACEMENT_LIST_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search_text_index.h"

// The list is a sequence of triples of lines: search text, replacement text, and a
// separator that is ignored, read by list_triple_reader. A triple counts only when all three
// lines are there, so the last pair needs at least one byte after the line end of its
// replacement text. A UTF-8 byte-order mark at the start of the file is skipped.
//
// The whole list is held in memory, with its pairs pointing into it; reading the file again
// finds the pairs anew only when its bytes changed, and indexes their search texts then, so
// that a line is looked at for all of them in one walk.
class replacement_list {
 public:
  struct pair {
    std::string_view search_text;
    std::string_view replacement_text;
    // The line of list.txt that holds the search text (a list holds fewer lines than
    // largest_texts bytes).
    std::uint32_t line_number;
    // Whether the replacement text may make an occurrence of the pair's own search text, or
    // of any search text of the list, that the line did not hold (see replacement_may_make):
    // what the rewriting must search again after the pair changed a line.
    bool may_make_its_search_text = true;
    bool may_make_a_search_text = true;
    // Whether the replacement can make texts only inside itself (none reaching out of it
    // across its ends): see texts_made_by.
    bool makes_texts_only_inside = false;
    // Its search text in index(), or search_text_index::none for an empty one.
    std::uint32_t text_in_index = search_text_index::none;
  };

  replacement_list() = default;
  // The pairs point into this object's own copy of the list: it stays where it is.
  replacement_list(const replacement_list&) = delete;
  replacement_list& operator=(const replacement_list&) = delete;

  // Takes the list from `bytes`, the whole file, and finds its pairs, unless it holds them
  // already. Throws std::bad_alloc when the list does not fit in memory.
  void take_bytes(std::string_view bytes);
  // As take_bytes, the list taking the memory of `bytes` where it takes them, so that a large
  // list is not held twice while its pairs are found; `bytes` is then left with the memory of
  // the list before.
  void take_reading(std::string&& bytes);

  // Whether `bytes`, the whole file, are the list this holds: the one answer to whether the
  // list changed, for take_bytes and for whoever reads the file again. The bytes themselves
  // are compared, not the file's times: that is exact on every file system, whatever its
  // clock and the granularity of its times, and a save that puts the same bytes back is no
  // change.
  bool holds(std::string_view bytes) const { return bytes == bytes_; }

  // The whole list as last read.
  std::string_view bytes() const { return bytes_; }

  // The pairs in list order.
  const std::vector<pair>& pairs() const { return pairs_; }

  // Changes each time the pairs are found anew from changed bytes, to a number that no list
  // of this process had before (0 before the first): what was counted for the positions in
  // pairs(), or worked out from the pairs, holds for as long as it stays the same.
  std::uint64_t version() const { return version_; }

  // The search texts of the pairs, indexed (see search_text_index.h).
  const search_text_index& index() const { return index_; }

  // Of text `each` of index(): its length, and its first pair (the one pair of that text that
  // can apply to a line that no pair makes texts in), with makes_no_text set where that pair's
  // replacement can make no search text. What the one pass asks of every occurrence, in one
  // place, a word or two from the next text's. And whether no occurrence that a walk tells
  // after one of it begins before it (see search_text_index::occurs_inside_another).
  struct text_facts {
    // A text is at most search_text_index::largest_texts long.
    std::uint32_t length : 31;
    std::uint32_t none_after_begins_before : 1;
    std::uint32_t first_pair;
  };
  static constexpr std::uint32_t makes_no_text = 0x80000000;
  text_facts facts_of(std::uint32_t each) const { return text_facts_[each]; }
  // The texts of index() that the replacement of pair `position`, one that makes texts only
  // inside itself, holds, each once: a change it made is looked at for them alone, not walked
  // again.
  std::span<const std::uint32_t> texts_made_by(std::size_t position) const {
    return std::span(texts_made_)
        .subspan(first_made_[position], first_made_[position + 1] - first_made_[position]);
  }

  // Whether any text's first pair is such a pair.
  bool some_first_pair_makes_no_text() const { return some_first_pair_makes_no_text_; }

 private:
  // A new version of the list, its pairs found in bytes_.
  void take_the_pairs();
  void find_pairs();

  std::string bytes_;
  std::vector<pair> pairs_;
  std::uint64_t version_ = 0;
  search_text_index index_;
  std::vector<text_facts> text_facts_;
  // The texts made by each pair, one pair's after another's, and where each pair's begin.
  std::vector<std::uint32_t> texts_made_;
  std::vector<std::uint32_t> first_made_;
  bool some_first_pair_makes_no_text_ = false;
};

#endif  // REPLACE_BY_LIST_REPLACEMENT_LIST_H_
