#include "search_text_index.h"

#include <algorithm>

void search_text_index::build(std::span<const std::string_view> search_texts) {
  // The pairs by their search text, and in list order among the pairs of one text.
  std::vector<std::uint32_t> order;
  for (std::size_t position = 0; position < search_texts.size(); ++position)
    if (!search_texts[position].empty()) order.push_back(static_cast<std::uint32_t>(position));
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return search_texts[a] < search_texts[b];
  });

  texts_.clear();
  first_pair_of_.clear();
  pairs_.assign(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || search_texts[order[i]] != texts_.back()) {
      texts_.push_back(search_texts[order[i]]);
      first_pair_of_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  first_pair_of_.push_back(static_cast<std::uint32_t>(pairs_.size()));

  first_eight_.resize(texts_.size());
  longest_prefix_.assign(texts_.size(), none);
  text_of_byte_.assign(256, none);
  texts_with_pair_of_bytes_.assign(65536, {0, 0});
  pair_begins_a_text_.assign(65536, 0);
  has_single_bytes_ = false;
  std::fill(std::begin(single_bytes_), std::end(single_bytes_), 0);
  longest_ = 0;
  // The texts that are prefixes of the one at hand, shortest first: in sorted order a text's
  // prefixes all come before it, and a text that is not a prefix of one is not of any after.
  std::vector<std::uint32_t> prefixes;
  for (std::uint32_t each = 0; each < texts_.size(); ++each) {
    const std::string_view text = texts_[each];
    first_eight_[each] = first_eight_bytes_of(text.data(), text.size());
    longest_ = std::max(longest_, text.size());
    if (text.size() == 1) {
      const unsigned byte = static_cast<unsigned char>(text[0]);
      text_of_byte_[byte] = each;
      single_bytes_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
      has_single_bytes_ = true;
      continue;
    }
    // The texts that begin with the same two bytes follow one another.
    const std::uint16_t pair = pair_of_bytes_at(text.data());
    text_range& group = texts_with_pair_of_bytes_[pair];
    std::uint8_t& begins = pair_begins_a_text_[pair];
    if (!begins) group.begin = each;
    group.end = each + 1;
    begins = 1;
    while (!prefixes.empty() && !text.starts_with(texts_[prefixes.back()])) prefixes.pop_back();
    if (!prefixes.empty()) longest_prefix_[each] = prefixes.back();
    prefixes.push_back(each);
  }
}
