#include "search_text_index.h"

#include <algorithm>
#include <new>

void search_text_index::build(std::span<const std::string_view> search_texts,
                              std::span<std::uint32_t> text_of_each, std::size_t largest_table) {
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
    if (!text_of_each.empty())
      text_of_each[order[i]] = static_cast<std::uint32_t>(texts_.size() - 1);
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
  build_automaton(largest_table);
}

void search_text_index::build_automaton(std::size_t largest_table) {
  std::fill(std::begin(class_of_byte_), std::end(class_of_byte_), 0);
  classes_ = 1;
  for (const std::string_view text : texts_)
    for (const char byte : text) {
      std::uint16_t& column = class_of_byte_[static_cast<unsigned char>(byte)];
      if (column == 0) column = static_cast<std::uint16_t>(classes_++);
    }

  // The tree of prefixes. In sorted order a text shares a prefix with the one before it, and
  // its next byte is a branch after every branch made there so far: each state keeps its
  // first and last branch, and each branch the one after it.
  std::vector<std::uint32_t> first_branch = {none};
  std::vector<std::uint32_t> last_branch = {none};
  std::vector<std::uint32_t> next_branch = {none};
  std::vector<std::uint16_t> column_of = {0};
  std::vector<std::uint32_t> text_of = {none};
  for (std::uint32_t each = 0; each < texts_.size(); ++each) {
    std::uint32_t state = 0;
    for (const char byte : texts_[each]) {
      const std::uint16_t column = class_of_byte_[static_cast<unsigned char>(byte)];
      const std::uint32_t last = last_branch[state];
      if (last != none && column_of[last] == column) {
        state = last;
        continue;
      }
      const std::uint32_t made = static_cast<std::uint32_t>(column_of.size());
      (last == none ? first_branch[state] : next_branch[last]) = made;
      last_branch[state] = made;
      first_branch.push_back(none);
      last_branch.push_back(none);
      next_branch.push_back(none);
      column_of.push_back(column);
      text_of.push_back(none);
      state = made;
    }
    text_of[state] = each;
  }
  const std::size_t count = column_of.size();

  // The states numbered shortest prefix first, so that those with rows come first.
  std::vector<std::uint32_t> tree_state_of = {0};
  tree_state_of.reserve(count);
  std::vector<std::uint32_t> number_of(count, 0);
  for (std::size_t taken = 0; taken < tree_state_of.size(); ++taken)
    for (std::uint32_t branch = first_branch[tree_state_of[taken]]; branch != none;
         branch = next_branch[branch]) {
      number_of[branch] = static_cast<std::uint32_t>(tree_state_of.size());
      tree_state_of.push_back(branch);
    }
  states_with_rows_ = std::clamp<std::size_t>(largest_table / classes_, 1, count);
  const std::uint32_t with_rows = static_cast<std::uint32_t>(states_with_rows_);
  const std::size_t rows_end = states_with_rows_ * classes_;
  // Offsets and numbers stay below ends_a_text.
  if (rows_end + count >= ends_a_text) throw std::bad_alloc();
  const auto held = [&](std::uint32_t number) {
    return static_cast<std::uint32_t>(number < with_rows ? number * classes_
                                                         : rows_end + (number - with_rows));
  };

  table_.assign(rows_end, 0);
  first_branch_.assign(count - with_rows + 1, 0);
  branches_.clear();
  branches_.reserve(count - with_rows);
  falls_back_to_.assign(count - with_rows, 0);
  text_of_state_.assign(count, none);
  next_state_with_a_text_.assign(count, none);
  std::vector<std::uint32_t> fallback(count, 0);
  // Where the walk goes from state `number` on `column`, as a number: by the row, or by the
  // branches and, failing them, the fallbacks, which are shorter and so made already.
  const auto step = [&](std::uint32_t number, std::uint32_t column) {
    for (;;) {
      if (number < with_rows) return state_number(table_[number * classes_ + column]);
      const std::uint32_t without_row = number - with_rows;
      for (std::uint32_t at = first_branch_[without_row]; at < first_branch_[without_row + 1]; ++at)
        if (branches_[at].column == column) return state_number(branches_[at].to);
      number = fallback[number];
    }
  };
  for (std::uint32_t number = 0; number < count; ++number) {
    const std::uint32_t tree_state = tree_state_of[number];
    text_of_state_[number] = text_of[tree_state];
    for (std::uint32_t branch = first_branch[tree_state]; branch != none;
         branch = next_branch[branch]) {
      const std::uint32_t to = number_of[branch];
      const std::uint32_t falls_to = number == 0 ? 0 : step(fallback[number], column_of[branch]);
      fallback[to] = falls_to;
      next_state_with_a_text_[to] =
          text_of[tree_state_of[falls_to]] != none ? falls_to : next_state_with_a_text_[falls_to];
    }
    if (number < with_rows) {
      // The fallback's row, whole already, with this state's own branches over it.
      std::uint32_t* const row = &table_[number * classes_];
      if (number != 0) std::copy_n(&table_[fallback[number] * classes_], classes_, row);
      for (std::uint32_t branch = first_branch[tree_state]; branch != none;
           branch = next_branch[branch])
        row[column_of[branch]] = held(number_of[branch]);
    } else {
      const std::uint32_t without_row = number - with_rows;
      first_branch_[without_row] = static_cast<std::uint32_t>(branches_.size());
      for (std::uint32_t branch = first_branch[tree_state]; branch != none;
           branch = next_branch[branch])
        branches_.push_back({column_of[branch], held(number_of[branch])});
      first_branch_[without_row + 1] = static_cast<std::uint32_t>(branches_.size());
      falls_back_to_[without_row] = held(fallback[number]);
    }
  }
  // Where a text ends, the walk is told so by the state it comes to.
  const auto marked = [&](std::uint32_t state) {
    const std::uint32_t number = state_number(state);
    const bool text_ends =
        text_of_state_[number] != none || next_state_with_a_text_[number] != none;
    return state | (text_ends ? ends_a_text : 0);
  };
  for (std::uint32_t& entry : table_) entry = marked(entry);
  for (branch& each : branches_) each.to = marked(each.to);
}

bool search_text_index::replacement_may_make_a_text(std::string_view replacement) const {
  if (texts_.empty()) return false;
  // Taking text out joins what was on either side of it.
  if (replacement.empty()) return true;
  const auto in = [](const std::uint64_t(&bytes)[4], char byte) {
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
