#include "replacement_list.h"

#include <algorithm>

#include "list_triples.h"

void replacement_list::take_bytes(std::string_view bytes) {
  if (bytes == bytes_) return;
  bytes_.assign(bytes);
  find_pairs();
  ++version_;
}

void replacement_list::find_pairs() {
  pairs_.clear();
  list_triple_reader reader(bytes_);
  for (list_triple triple; reader.next(triple) && triple.complete();)
    pairs_.push_back({triple.search_text, triple.replacement_text, triple.line_number});
  index_pairs();
}

void replacement_list::index_pairs() {
  needed_ = {};
  for (const pair& each : pairs_) needed_.add(each.search_text);
  const auto for_each_key_of = [](std::string_view text, auto&& visit) {
    needed_keys kind;
    kind.add(text);
    for_each_key(text, kind, visit);
  };
  // How many search texts hold each key: a key shared by few pairs makes a short list of
  // candidates for the lines that hold it. Each text is keyed by its rarest key of its own
  // kind (see text_key_filter.h). The counts are kept in first_of_key_, which is rebuilt
  // below once each pair has its key: a table of text_key_count entries fewer to hold.
  std::vector<std::uint32_t>& sharing = first_of_key_;
  std::fill(sharing.begin(), sharing.end(), 0);
  for (const pair& each : pairs_)
    for_each_key_of(each.search_text, [&](unsigned key) { ++sharing[key]; });
  constexpr unsigned no_key = text_key_count;
  std::vector<unsigned> key_of_pair(pairs_.size(), no_key);
  for (std::size_t p = 0; p < pairs_.size(); ++p) {
    unsigned& chosen = key_of_pair[p];
    for_each_key_of(pairs_[p].search_text, [&](unsigned key) {
      if (chosen == no_key || sharing[key] < sharing[chosen]) chosen = key;
    });
  }

  // Grouped by key, in list order within each key, by a counting sort in place: the pairs of
  // each key are counted, the counts summed into the start of each key's group, and the groups
  // filled with each start as the cursor, which leaves every start where the next group's
  // was; one shift puts them back. Using the starts as cursors saves a second table of
  // text_key_count entries.
  std::fill(first_of_key_.begin(), first_of_key_.end(), 0);
  std::fill(keys_with_pairs_.begin(), keys_with_pairs_.end(), 0);
  for (const unsigned key : key_of_pair) {
    if (key == no_key) continue;
    ++first_of_key_[key + 1];
    keys_with_pairs_[key >> 6] |= std::uint64_t{1} << (key & 63);
  }
  for (unsigned key = 0; key < text_key_count; ++key) first_of_key_[key + 1] += first_of_key_[key];
  pairs_by_key_.resize(first_of_key_[text_key_count]);
  for (std::size_t p = 0; p < pairs_.size(); ++p)
    if (key_of_pair[p] != no_key)
      pairs_by_key_[first_of_key_[key_of_pair[p]]++] = static_cast<std::uint32_t>(p);
  for (unsigned key = text_key_count; key > 0; --key) first_of_key_[key] = first_of_key_[key - 1];
  first_of_key_[0] = 0;
}
