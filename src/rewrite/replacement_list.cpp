/*
 * Turns the bytes of a list into its pairs, an index of their search texts and the facts the
 * rewriting asks of each. Both ways in return early when the bytes are those already held;
 * otherwise the bytes are replaced, everything derived from them is rebuilt, and the result gets a
 * new version. The pairs are views into the held bytes, so the bytes must not change without the
 * pairs being found again.
 */
#include "replacement_list.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "list_triples.h"
#include "replacement_pair.h"

void replacement_list::take_bytes(std::string_view bytes) {
  // A new list holds no bytes, so an empty file matches it and the version stays 0.
  if (holds(bytes)) return;
  bytes_.assign(bytes);
  take_the_pairs();
}

void replacement_list::take_reading(std::string&& bytes) {
  if (holds(bytes)) return;
  bytes_.swap(bytes);
  take_the_pairs();
}

void replacement_list::take_the_pairs() {
  find_pairs();
  // Counted over every list, so that a list made where another was, with as many changes,
  // is never taken for it.
  static std::atomic<std::uint64_t> versions_made{0};
  version_ = ++versions_made;
}

void replacement_list::find_pairs() {
  pairs_.clear();
  // A pair takes three lines at least: a large list is not held in a vector of twice its size.
  pairs_.reserve(static_cast<std::size_t>(std::count(bytes_.begin(), bytes_.end(), '\n')) / 3 + 1);
  list_triple_reader reader(bytes_);
  // Stops at the first incomplete triple: seven lines give two pairs.
  for (list_triple triple; reader.next(triple) && triple.complete();)
    pairs_.push_back({triple.search_text, triple.replacement_text,
                      static_cast<std::uint32_t>(triple.line_number)});
  std::vector<std::string_view> search_texts;
  search_texts.reserve(pairs_.size());
  for (const pair& each : pairs_) search_texts.push_back(each.search_text);
  std::vector<std::uint32_t> text_of_each(pairs_.size());
  index_.build(std::move(search_texts), text_of_each);
  texts_made_.clear();
  // One entry more than there are pairs, so that the last pair's texts have an end too: pairs
  // making 2, 0 and 1 texts give 0, 2, 2, 3.
  first_made_.assign(pairs_.size() + 1, 0);
  for (std::size_t position = 0; position < pairs_.size(); ++position) {
    pair& each = pairs_[position];
    each.text_in_index = text_of_each[position];
    each.may_make_its_search_text = replacement_may_make(each.replacement_text, each.search_text);
    each.may_make_a_search_text = index_.replacement_may_make_a_text(each.replacement_text);
    first_made_[position] = static_cast<std::uint32_t>(texts_made_.size());
    each.makes_texts_only_inside =
        each.may_make_a_search_text &&
        !index_.replacement_may_make_a_text_across_its_ends(each.replacement_text);
    if (each.makes_texts_only_inside)
      index_.find_in(each.replacement_text, [&](std::uint32_t text, std::size_t) {
        // Looks only among this pair's own texts, as another pair may list the same one again.
        if (std::find(texts_made_.begin() + first_made_[position], texts_made_.end(), text) ==
            texts_made_.end())
          texts_made_.push_back(text);
        return true;
      });
  }
  first_made_[pairs_.size()] = static_cast<std::uint32_t>(texts_made_.size());
  text_facts_.resize(index_.text_count());
  some_first_pair_makes_no_text_ = false;
  for (std::uint32_t each = 0; each < index_.text_count(); ++each) {
    const std::uint32_t first = index_.pairs_of(each).front();
    const bool makes_none = !pairs_[first].may_make_a_search_text;
    text_facts& facts = text_facts_[each];
    facts.length = static_cast<std::uint32_t>(index_.text(each).size());
    facts.none_after_begins_before = !index_.occurs_inside_another(each);
    // The top bit carries the flag, so positions must stay below it: pair 5, making no text, is
    // stored as 0x80000005.
    facts.first_pair = first | (makes_none ? makes_no_text : 0);
    some_first_pair_makes_no_text_ = some_first_pair_makes_no_text_ || makes_none;
  }
}
