#include "search_text_index.h"

#include <algorithm>
#include <type_traits>

void search_text_index::build(std::span<const std::string_view> search_texts,
                              std::span<std::uint32_t> text_of_each,
                              std::size_t largest_automaton) {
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
  std::fill(text_of_each.begin(), text_of_each.end(), none);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || search_texts[order[i]] != texts_.back()) {
      texts_.push_back(search_texts[order[i]]);
      first_pair_of_.push_back(static_cast<std::uint32_t>(i));
    }
    if (!text_of_each.empty()) text_of_each[order[i]] = static_cast<std::uint32_t>(texts_.size() - 1);
  }
  first_pair_of_.push_back(static_cast<std::uint32_t>(pairs_.size()));

  std::fill(std::begin(bytes_after_a_first_), std::end(bytes_after_a_first_), 0);
  std::fill(std::begin(bytes_before_a_last_), std::end(bytes_before_a_last_), 0);
  longest_ = 0;
  for (const std::string_view text : texts_) {
    longest_ = std::max(longest_, text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
      const unsigned byte = static_cast<unsigned char>(text[at]);
      if (at > 0) bytes_after_a_first_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
      if (at + 1 < text.size()) bytes_before_a_last_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    }
  }
  // What the other walk would use is freed, the list having changed.
  const auto free = [](auto& vector) { std::remove_reference_t<decltype(vector)>().swap(vector); };
  free(next_);
  free(text_of_state_);
  free(next_state_with_a_text_);
  free(first_eight_);
  free(longest_prefix_);
  free(text_of_byte_);
  free(texts_with_pair_of_bytes_);
  free(pair_begins_a_text_);
  has_single_bytes_ = false;
  std::fill(std::begin(single_bytes_), std::end(single_bytes_), 0);
  if (!texts_.empty() && !build_automaton(largest_automaton)) build_sorted_walk();
}

bool search_text_index::build_automaton(std::size_t largest) {
  // A state for the empty prefix and for each prefix of a text: in sorted order, a text adds
  // the bytes it does not share with the one before.
  std::size_t states = 1;
  for (std::size_t each = 0; each < texts_.size(); ++each) {
    std::size_t shared = 0;
    if (each > 0) {
      const std::string_view before = texts_[each - 1];
      const std::string_view text = texts_[each];
      while (shared < before.size() && shared < text.size() && before[shared] == text[shared])
        ++shared;
    }
    states += texts_[each].size() - shared;
  }
  std::fill(std::begin(class_of_byte_), std::end(class_of_byte_), 0);
  classes_ = 1;
  for (const std::string_view text : texts_)
    for (const char byte : text) {
      std::uint8_t& of_byte = class_of_byte_[static_cast<unsigned char>(byte)];
      if (of_byte == 0) of_byte = static_cast<std::uint8_t>(classes_++);
    }
  // 256 classes do not fit a byte: only a list that holds every byte value comes to that.
  if (classes_ > 256 || states > std::min<std::size_t>(largest, ends_a_text) / classes_) {
    std::fill(std::begin(class_of_byte_), std::end(class_of_byte_), 0);
    classes_ = 1;
    return false;
  }

  // The tree of prefixes, with states as numbers for now: `none` where it has no branch.
  next_.assign(states * classes_, none);
  text_of_state_.assign(states, none);
  next_state_with_a_text_.assign(states, none);
  std::uint32_t made = 1;
  for (std::uint32_t each = 0; each < texts_.size(); ++each) {
    std::uint32_t state = 0;
    for (const char byte : texts_[each]) {
      std::uint32_t& branch = next_[state * classes_ + class_of_byte_[static_cast<unsigned char>(byte)]];
      if (branch == none) branch = made++;
      state = branch;
    }
    text_of_state_[state] = each;
  }
  // Then, shortest prefixes first, each missing branch takes that of the longest prefix the
  // state's own ends with (its fallback), whose row is whole by then.
  std::vector<std::uint32_t> fallback(states, 0);
  std::vector<std::uint32_t> in_order = {0};
  for (std::size_t taken = 0; taken < in_order.size(); ++taken) {
    const std::uint32_t state = in_order[taken];
    const std::uint32_t* const fallback_row = &next_[fallback[state] * classes_];
    std::uint32_t* const row = &next_[state * classes_];
    for (std::uint32_t column = 0; column < classes_; ++column) {
      if (row[column] == none) {
        row[column] = state == 0 ? 0 : fallback_row[column];
        continue;
      }
      const std::uint32_t branch = row[column];
      const std::uint32_t falls_to = state == 0 ? 0 : fallback_row[column];
      fallback[branch] = falls_to;
      next_state_with_a_text_[branch] =
          text_of_state_[falls_to] != none ? falls_to : next_state_with_a_text_[falls_to];
      in_order.push_back(branch);
    }
  }
  // The states as the offsets of their rows, marked where a text ends.
  for (std::uint32_t& entry : next_) {
    const bool text_ends = text_of_state_[entry] != none || next_state_with_a_text_[entry] != none;
    entry = entry * classes_ | (text_ends ? ends_a_text : 0);
  }
  return true;
}

void search_text_index::build_sorted_walk() {
  first_eight_.resize(texts_.size());
  longest_prefix_.assign(texts_.size(), none);
  text_of_byte_.assign(256, none);
  texts_with_pair_of_bytes_.assign(65536, {0, 0});
  pair_begins_a_text_.assign(65536, 0);
  // The texts that are prefixes of the one at hand, shortest first: in sorted order a text's
  // prefixes all come before it, and a text that is not a prefix of one is not of any after.
  std::vector<std::uint32_t> prefixes;
  for (std::uint32_t each = 0; each < texts_.size(); ++each) {
    const std::string_view text = texts_[each];
    first_eight_[each] = first_eight_bytes_of(text.data(), text.size());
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

bool search_text_index::replacement_may_make_a_text(std::string_view replacement) const {
  if (texts_.empty()) return false;
  // Taking text out joins what was on either side of it.
  if (replacement.empty()) return true;
  const auto in = [](const std::uint64_t (&bytes)[4], char byte) {
    const unsigned value = static_cast<unsigned char>(byte);
    return (bytes[value >> 6] >> (value & 63)) & 1;
  };
  // A new occurrence takes in a byte of the replacement: it reaches into it across its first
  // byte, or out of it across its last, or lies inside it.
  if (in(bytes_after_a_first_, replacement.front()) || in(bytes_before_a_last_, replacement.back()))
    return true;
  bool inside = false;
  find_in(replacement, [&](std::uint32_t, std::size_t) {
    inside = true;
    return false;
  });
  return inside;
}
