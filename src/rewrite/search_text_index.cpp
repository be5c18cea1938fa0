#include "search_text_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

void search_text_index::build(std::span<const std::string_view> search_texts,
                              std::span<std::uint32_t> text_of_each, std::size_t largest_table) {
  take_the_texts(search_texts, text_of_each);
  build_automaton(largest_table);
}

void search_text_index::build(std::vector<std::string_view>&& search_texts,
                              std::span<std::uint32_t> text_of_each, std::size_t largest_table) {
  take_the_texts(search_texts, text_of_each);
  std::vector<std::string_view>().swap(search_texts);
  build_automaton(largest_table);
}

void search_text_index::take_the_texts(std::span<const std::string_view> search_texts,
                                       std::span<std::uint32_t> text_of_each) {
  // The pairs by their search text, and in list order among the pairs of one text. A large
  // list is often written sorted, or nearly so (a dictionary sorted in another encoding, whose
  // few letters of another place come out of order): the pairs that keep the order as they
  // come are taken as they are, and only the others are sorted and merged in. Once a pair of a
  // text is out of order, every later pair of that text is too, so a merge that takes the
  // pairs kept first among equal texts keeps list order.
  const auto by_text = [&](std::uint32_t a, std::uint32_t b) {
    return search_texts[a] < search_texts[b];
  };
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> out_of_order;
  for (std::size_t position = 0; position < search_texts.size(); ++position) {
    if (search_texts[position].empty()) continue;
    const auto each = static_cast<std::uint32_t>(position);
    (order.empty() || !by_text(each, order.back()) ? order : out_of_order).push_back(each);
  }
  if (!out_of_order.empty()) {
    std::stable_sort(out_of_order.begin(), out_of_order.end(), by_text);
    std::vector<std::uint32_t> merged(order.size() + out_of_order.size());
    std::merge(order.begin(), order.end(), out_of_order.begin(), out_of_order.end(), merged.begin(),
               by_text);
    std::vector<std::uint32_t>().swap(out_of_order);
    order.swap(merged);
  }

  // No more than the pairs, and not twice as many as the texts, as growing would leave.
  texts_.clear();
  texts_.reserve(order.size());
  first_pair_of_.clear();
  first_pair_of_.reserve(order.size() + 1);
  pairs_ = std::move(order);
  std::fill(text_of_each.begin(), text_of_each.end(), none);
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (i == 0 || search_texts[pairs_[i]] != texts_.back()) {
      texts_.push_back(search_texts[pairs_[i]]);
      first_pair_of_.push_back(static_cast<std::uint32_t>(i));
    }
    if (!text_of_each.empty())
      text_of_each[pairs_[i]] = static_cast<std::uint32_t>(texts_.size() - 1);
  }
  first_pair_of_.push_back(static_cast<std::uint32_t>(pairs_.size()));

  end_bytes_ = end_bytes_of_texts(texts_);
  longest_ = 0;
  for (const std::string_view text : texts_) longest_ = std::max(longest_, text.size());
}

void search_text_index::build_automaton(std::size_t largest_table) {
  // Columns in byte order, so that the branches of the tree below, made in the texts' sorted
  // order, come in the order of their columns.
  std::fill(std::begin(class_of_byte_), std::end(class_of_byte_), 0);
  for (const std::string_view text : texts_)
    for (const char byte : text) class_of_byte_[static_cast<unsigned char>(byte)] = 1;
  classes_ = 1;
  for (std::uint16_t& column : class_of_byte_)
    if (column != 0) column = static_cast<std::uint16_t>(classes_++);

  // The tree of prefixes. In sorted order a text shares a prefix with the one before it, and
  // its next byte is a branch after every branch made there so far: each state keeps its
  // first and last branch, and each branch the one after it. Each state counts the texts that
  // pass through it: a walk over the texts, each from the start, comes to it as often.
  // The states are counted first, from what each text shares with the one before it, so that
  // the build's tables are made once at their size, not grown by copies of twice it.
  // The length of the prefix that text `each` shares with the one before it.
  const auto shared_with_the_one_before = [&](std::size_t each) {
    const std::string_view text = texts_[each];
    const std::string_view before = each > 0 ? texts_[each - 1] : std::string_view();
    return static_cast<std::size_t>(
        std::mismatch(text.begin(), text.begin() + std::min(text.size(), before.size()),
                      before.begin())
            .first -
        text.begin());
  };
  std::size_t states_made = 1;
  for (std::size_t each = 0; each < texts_.size(); ++each)
    states_made += texts_[each].size() - shared_with_the_one_before(each);
  std::vector<std::uint32_t> first_branch;
  std::vector<std::uint32_t> last_branch;
  std::vector<std::uint32_t> next_branch;
  std::vector<std::uint16_t> column_of;
  std::vector<std::uint32_t> text_of;
  std::vector<std::uint32_t> texts_through;
  first_branch.reserve(states_made);
  last_branch.reserve(states_made);
  next_branch.reserve(states_made);
  column_of.reserve(states_made);
  text_of.reserve(states_made);
  texts_through.reserve(states_made);
  first_branch.push_back(none);
  last_branch.push_back(none);
  next_branch.push_back(none);
  column_of.push_back(0);
  text_of.push_back(none);
  texts_through.push_back(static_cast<std::uint32_t>(texts_.size()));
  // The states along the text before: a text goes down the prefix it shares with it, and
  // each of its bytes after that is a new branch, the last so far where it is made.
  std::vector<std::uint32_t> path = {0};
  for (std::uint32_t each = 0; each < texts_.size(); ++each) {
    const std::string_view text = texts_[each];
    const std::size_t shared = shared_with_the_one_before(each);
    for (std::size_t depth = 1; depth <= shared; ++depth) ++texts_through[path[depth]];
    path.resize(shared + 1);
    std::uint32_t state = path[shared];
    for (const char byte : text.substr(shared)) {
      const std::uint16_t column = class_of_byte_[static_cast<unsigned char>(byte)];
      const std::uint32_t last = last_branch[state];
      const std::uint32_t made = static_cast<std::uint32_t>(column_of.size());
      (last == none ? first_branch[state] : next_branch[last]) = made;
      last_branch[state] = made;
      first_branch.push_back(none);
      last_branch.push_back(none);
      next_branch.push_back(none);
      column_of.push_back(column);
      text_of.push_back(none);
      texts_through.push_back(1);
      state = made;
      path.push_back(state);
    }
    text_of[state] = each;
  }
  const std::size_t count = column_of.size();
  states_ = count;
  // What the build holds at once stays near the index's own size.
  std::vector<std::uint32_t>().swap(last_branch);

  // The states numbered anew, shortest prefix first, so that a state's fallback, shorter, is
  // made before it; numbered so, the children of each state are the numbers from its first
  // child's to the next state's, and the build below goes through its tables in order
  // instead of along the branches from place to place.
  std::vector<std::uint32_t> tree_state_of = {0};
  tree_state_of.reserve(count);
  std::vector<std::uint32_t> children_from(count + 1);
  for (std::size_t taken = 0; taken < tree_state_of.size(); ++taken) {
    children_from[taken] = static_cast<std::uint32_t>(tree_state_of.size());
    for (std::uint32_t branch = first_branch[tree_state_of[taken]]; branch != none;
         branch = next_branch[branch])
      tree_state_of.push_back(branch);
  }
  children_from[count] = static_cast<std::uint32_t>(count);
  std::vector<std::uint32_t>().swap(first_branch);
  std::vector<std::uint32_t>().swap(next_branch);
  const auto renumbered = [&](auto& by_tree_state) {
    std::remove_reference_t<decltype(by_tree_state)> by_number(count);
    for (std::size_t number = 0; number < count; ++number)
      by_number[number] = by_tree_state[tree_state_of[number]];
    by_tree_state.swap(by_number);
  };
  renumbered(column_of);
  renumbered(text_of);
  renumbered(texts_through);
  std::vector<std::uint32_t>().swap(tree_state_of);

  // The rows go to the states most texts pass through, the shorter first among equals. A
  // state has no more texts through it than its parent, and comes after it: the parent of a
  // state with a row has one, and the children of a state without a row have none.
  const std::size_t row_width = classes_ + 1;
  states_with_rows_ = std::clamp<std::size_t>(largest_table / row_width, 1, count);
  const std::size_t rows_end = states_with_rows_ * row_width;
  // Offsets and numbers stay below ends_a_text.
  if (rows_end + count >= ends_a_text) throw std::bad_alloc();
  std::vector<std::uint32_t> held(count, none);
  {
    std::vector<std::uint64_t> by_visits(count);
    for (std::uint32_t number = 0; number < count; ++number)
      by_visits[number] = std::uint64_t{texts_.size() - texts_through[number]} << 32 | number;
    std::nth_element(by_visits.begin(), by_visits.begin() + (states_with_rows_ - 1),
                     by_visits.end());
    // Rows in the order of their numbers, the start's first: the walk starts again at 0.
    std::sort(by_visits.begin(), by_visits.begin() + states_with_rows_,
              [](std::uint64_t a, std::uint64_t b) {
                return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
              });
    for (std::size_t row = 0; row < states_with_rows_; ++row)
      held[static_cast<std::uint32_t>(by_visits[row])] =
          static_cast<std::uint32_t>(row * row_width);
  }
  std::vector<std::uint32_t>().swap(texts_through);

  // The records: a state's children one after another, and the children of its first child
  // right after them, so that a walk along a long text finds the next record beside the last.
  records_.assign(count - states_with_rows_, {0, 0, 0, none});
  wide_.clear();
  {
    std::uint32_t next_record = 0;
    std::vector<std::uint32_t> to_lay_out;
    const auto lay_out_children = [&](std::uint32_t state) {
      const std::size_t first = to_lay_out.size();
      for (std::uint32_t branch = children_from[state]; branch < children_from[state + 1];
           ++branch) {
        held[branch] = static_cast<std::uint32_t>(rows_end) + next_record++;
        to_lay_out.push_back(branch);
      }
      std::reverse(to_lay_out.begin() + first, to_lay_out.end());
    };
    for (std::uint32_t state = 0; state < count; ++state) {
      if (held[state] >= rows_end) continue;
      for (std::uint32_t branch = children_from[state]; branch < children_from[state + 1];
           ++branch) {
        if (held[branch] != none) continue;
        held[branch] = static_cast<std::uint32_t>(rows_end) + next_record++;
        to_lay_out.push_back(branch);
        while (!to_lay_out.empty()) {
          const std::uint32_t each = to_lay_out.back();
          to_lay_out.pop_back();
          lay_out_children(each);
        }
      }
    }
  }
  for (std::uint32_t state = 0; state < count; ++state) {
    if (held[state] < rows_end) continue;
    state_record& record = records_[held[state] - rows_end];
    std::uint32_t branches = 0;
    const std::uint32_t first = children_from[state];
    const std::uint32_t children = children_from[state + 1] - first;
    for (std::uint32_t child = 0; child < std::min<std::uint32_t>(children, 3); ++child)
      branches |= std::uint32_t{column_of[first + child]} << (column_bits * child);
    if (children > 0) record.first_child = held[first];
    if (children > 3) {
      wide_record wide = {};
      for (std::uint32_t branch = first; branch < first + children; ++branch) {
        const std::uint32_t bit = column_of[branch] - 1u;
        wide.columns[bit >> 6] |= std::uint64_t{1} << (bit & 63);
      }
      for (int word = 1; word < 4; ++word)
        wide.branches_before[word] = static_cast<std::uint8_t>(
            wide.branches_before[word - 1] + std::popcount(wide.columns[word - 1]));
      branches = wide_branches | static_cast<std::uint32_t>(wide_.size());
      wide_.push_back(wide);
    }
    record.branches = branches;
  }

  table_.assign(rows_end, 0);
  table_[0] = none;
  // For each text, the longest text it ends with.
  std::vector<std::uint32_t> shorter_of(texts_.size(), none);
  // Until the end, a row's column 0 and a record hold the longest text that ends at the state.
  const auto first_text_at = [&](std::uint32_t state) {
    return state < rows_end ? table_[state] : records_[state - rows_end].first_text;
  };
  // Where the walk goes from a held state on `column`: by the row, or by the branches and,
  // failing them, the fallbacks, which are shorter and so made already.
  const auto step = [&](std::uint32_t state, std::uint32_t column) {
    for (;;) {
      if (state < rows_end) return table_[state + column];
      const state_record& record = records_[state - rows_end];
      const std::uint32_t rank = rank_of_branch(record.branches, column);
      if (rank != none) return record.first_child + rank;
      state = record.falls_back_to;
    }
  };
  // The fallback of each state, held: a record holds its own, set with the record's first
  // text, before its state's turn; the states with rows have theirs here, by row.
  std::vector<std::uint32_t> row_falls_back_to(states_with_rows_, 0);
  // A text that ends at a state's fallback ends inside that state's prefix past its first
  // byte; and every text that does so ends at the fallback of some state.
  inside_another_.assign((texts_.size() + 63) / 64, 0);
  for (std::uint32_t state = 0; state < count; ++state) {
    const std::uint32_t falls_to = held[state] < rows_end
                                       ? row_falls_back_to[held[state] / row_width]
                                       : records_[held[state] - rows_end].falls_back_to;
    if (held[state] < rows_end) {
      // The fallback's steps, with this state's own branches over them.
      std::uint32_t* const row = &table_[held[state]];
      if (state != 0) {
        if (falls_to < rows_end)
          std::copy_n(&table_[falls_to + 1], classes_ - 1, row + 1);
        else
          for (std::uint32_t column = 1; column < classes_; ++column)
            row[column] = step(falls_to, column);
      }
      for (std::uint32_t branch = children_from[state]; branch < children_from[state + 1]; ++branch)
        row[column_of[branch]] = held[branch];
    }
    for (std::uint32_t branch = children_from[state]; branch < children_from[state + 1]; ++branch) {
      const std::uint32_t branch_falls_to = state == 0 ? 0 : step(falls_to, column_of[branch]);
      // The texts the fallback ends with end here too, after this state's own.
      const std::uint32_t shorter = first_text_at(branch_falls_to);
      if (shorter != none) inside_another_[shorter / 64] |= std::uint64_t{1} << (shorter % 64);
      const std::uint32_t own = text_of[branch];
      if (own != none) shorter_of[own] = shorter;
      const std::uint32_t first_text = own != none ? own : shorter;
      if (held[branch] < rows_end) {
        table_[held[branch]] = first_text;
        row_falls_back_to[held[branch] / row_width] = branch_falls_to;
      } else {
        records_[held[branch] - rows_end].first_text = first_text;
        records_[held[branch] - rows_end].falls_back_to = branch_falls_to;
      }
    }
  }
  // Each first text with its length, and whether shorter ones end there too.
  const auto at_state = [&](std::uint32_t text) {
    if (text == none) return text_at_state{none, 0};
    return text_at_state{text | (shorter_of[text] != none ? shorter_texts_too : 0),
                         static_cast<std::uint32_t>(texts_[text].size())};
  };
  shorter_text_.resize(texts_.size());
  for (std::uint32_t text = 0; text < texts_.size(); ++text)
    shorter_text_[text] = at_state(shorter_of[text]);
  for (std::size_t row = 0; row < rows_end; row += row_width) {
    const text_at_state first = at_state(table_[row]);
    table_[row] = first.text;
    table_[row + classes_] = first.length;
  }
  for (state_record& record : records_)
    if (record.first_text != none) {
      record.first_text = at_state(record.first_text).text;
      record.branches |= ends_here;
    }
  length_of_.resize(texts_.size());
  for (std::uint32_t text = 0; text < texts_.size(); ++text)
    length_of_[text] = static_cast<std::uint32_t>(texts_[text].size());
  // Where a text ends, the walk is told so by the state it comes to.
  const auto text_ends_at = [&](std::uint32_t state) {
    return state < rows_end ? table_[state] != none : records_[state - rows_end].first_text != none;
  };
  for (std::size_t row = 0; row < rows_end; row += row_width)
    for (std::uint32_t column = 1; column < classes_; ++column) {
      std::uint32_t& entry = table_[row + column];
      if (text_ends_at(entry)) entry |= ends_a_text;
    }
}

std::uint32_t search_text_index::rank_of_wide_branch(std::uint32_t branches,
                                                     std::uint32_t column) const {
  const wide_record& wide = wide_[branches & wide_place];
  const std::uint32_t bit = column - 1;
  const std::uint64_t word = wide.columns[bit >> 6];
  if (!(word >> (bit & 63) & 1)) return none;
  const std::uint64_t below = (std::uint64_t{1} << (bit & 63)) - 1;
  return wide.branches_before[bit >> 6] + static_cast<std::uint32_t>(std::popcount(word & below));
}

bool search_text_index::replacement_may_make_a_text(std::string_view replacement) const {
  return replacement_may_make_one_of(replacement, end_bytes_, [&](std::string_view inside) {
    bool found = false;
    find_in(inside, [&](std::uint32_t, std::size_t) {
      found = true;
      return false;
    });
    return found;
  });
}

void search_text_index::find_in_lines(std::string_view lines, texts_in_lines& found) const {
  found.lines.clear();
  found.texts.clear();
  if (texts_.empty() || lines.empty()) return;
  const char* const text = lines.data();
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  const std::size_t size = lines.size();
  const auto next_line = [&](std::size_t from, std::size_t end) {
    const void* const line_feed = std::memchr(text + from, '\n', end - from);
    return line_feed ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - text) + 1
                     : end;
  };
  // Three parts, each beginning at the start of a line, where a walk begins in the start state.
  const std::size_t second = next_line(size / 3, size);
  const std::size_t third = next_line(std::max(2 * (size / 3), second), size);
  const std::size_t part_begins[3] = {0, second, third};
  const std::size_t part_ends[3] = {second, third, size};

  // Each walk notes where a text ends, and the state it is in there, at each byte, and goes
  // on to the next note only where one did end: with texts every few bytes, a branch there
  // would be foreseen wrong at every other one. A part has room for a note at each of its
  // bytes, in one array of the block's size whose pages are touched only as notes fill them.
  if (found.room_for_ends < size) {
    found.ends.reset(new texts_in_lines::text_end[size]);
    found.room_for_ends = size;
  }
  texts_in_lines::text_end* const ends = found.ends.get();
  // Where each walk's next note goes.
  std::size_t noted[3] = {0, second, third};

  const std::uint32_t* const table = table_.data();
  const std::uint32_t rows_end = static_cast<std::uint32_t>(table_.size());
  const auto step = [&](std::uint32_t state, std::uint32_t column) -> std::uint32_t {
    if (column == 0) return 0;
    return state < rows_end ? table[state + column] : advance_without_a_row(state, column);
  };
  // A byte that no text holds takes a walk back to the start without a branch that the text
  // would make hard to foresee: the row's own entry for it is read and masked away.
  const auto masked = [](std::uint32_t column) {
    return 0u - static_cast<std::uint32_t>(column != 0);
  };
  const auto note = [&](std::size_t& count, std::uint32_t& state, std::size_t at) {
    ends[count] = {static_cast<std::uint32_t>(at), state & ~ends_a_text};
    count += state >> 31;
    state &= ~ends_a_text;
  };
  static_assert(ends_a_text == 0x80000000);

  // The three walks side by side as long as each has bytes left, held in registers; where
  // every state has a row, with no look at whether one has left the rows.
  std::size_t at0 = 0, at1 = second, at2 = third;
  std::uint32_t state0 = 0, state1 = 0, state2 = 0;
  const std::size_t end0 = std::min({second, third - second, size - third});
  const std::uint16_t* const class_of = class_of_byte_;
  const auto walk_side_by_side = [&](auto every_state_has_a_row) {
    for (; at0 < end0; ++at0, ++at1, ++at2) {
      const std::uint32_t column0 = class_of[bytes[at0]];
      const std::uint32_t column1 = class_of[bytes[at1]];
      const std::uint32_t column2 = class_of[bytes[at2]];
      if (every_state_has_a_row || std::max({state0, state1, state2}) < rows_end) {
        state0 = table[state0 + column0] & masked(column0);
        state1 = table[state1 + column1] & masked(column1);
        state2 = table[state2 + column2] & masked(column2);
      } else {
        state0 = step(state0, column0);
        state1 = step(state1, column1);
        state2 = step(state2, column2);
      }
      note(noted[0], state0, at0);
      note(noted[1], state1, at1);
      note(noted[2], state2, at2);
    }
  };
  if (states_with_rows_ == states())
    walk_side_by_side(std::true_type{});
  else
    walk_side_by_side(std::false_type{});
  // What is left of each part, one after the other.
  const std::size_t left_at[3] = {at0, at1, at2};
  std::uint32_t left_in[3] = {state0, state1, state2};
  for (std::size_t walk = 0; walk < 3; ++walk)
    for (std::size_t at = left_at[walk]; at < part_ends[walk]; ++at) {
      left_in[walk] = step(left_in[walk], class_of[bytes[at]]);
      note(noted[walk], left_in[walk], at);
    }

  // The notes, part after part, in the order of the bytes: each text that ends at a note's
  // byte is told, and with the first of a line, the line. A line where more texts end than it
  // has bytes (texts nested in one another all along a run of one letter, or the texts of
  // many pairs over every letter) keeps the first of each text only, and where those too are
  // more, none: it is walked alone, by a walk that stops once every text is found, and what is
  // held for a block stays within a few times its size.
  std::vector<std::uint64_t>& held = found.texts_held;
  if (held.size() != (texts_.size() + 63) / 64) held.assign((texts_.size() + 63) / 64, 0);
  const auto is_held = [&](std::uint32_t each) { return held[each / 64] >> (each % 64) & 1; };
  const auto hold = [&](std::uint32_t each) { held[each / 64] |= std::uint64_t{1} << (each % 64); };
  // The bits of the line's texts go back to nought, once it is told.
  const auto let_go_of = [&](const texts_in_lines::line& line) {
    if (!line.first_of_each_only) return;
    for (std::size_t each = line.first_text; each < found.texts.size(); ++each)
      held[found.texts[each].text / 64] &= ~(std::uint64_t{1} << (found.texts[each].text % 64));
  };
  std::size_t line_ends = 0;
  for (std::size_t walk = 0; walk < 3; ++walk)
    for (std::size_t each = part_begins[walk]; each < noted[walk]; ++each) {
      const std::size_t position = ends[each].position;
      if (position >= line_ends) {
        if (!found.lines.empty()) let_go_of(found.lines.back());
        std::size_t begins = position;
        while (begins > part_begins[walk] && text[begins - 1] != '\n') --begins;
        line_ends = next_line(position, part_ends[walk]);
        found.lines.push_back({begins, line_ends, found.texts.size()});
      }
      texts_in_lines::line& line = found.lines.back();
      if (line.walked_alone) continue;
      // Longest first, from the state's own match data.
      const std::uint32_t state = ends[each].state;
      text_at_state ending = state < rows_end ? text_at_state{table[state], table[state + classes_]}
                                              : text_of_record(state - rows_end);
      for (;;) {
        const std::uint32_t found_text = ending.text & ~shorter_texts_too;
        if (!line.first_of_each_only || !is_held(found_text)) {
          if (line.first_of_each_only) hold(found_text);
          found.texts.push_back(
              {found_text, static_cast<std::uint32_t>(position + 1 - ending.length)});
        }
        if (!(ending.text & shorter_texts_too)) break;
        ending = shorter_text_[found_text];
      }
      if (found.texts.size() - line.first_text <= line.ends - line.begins) continue;
      if (!line.first_of_each_only) {
        // The first of each text, in the order told.
        line.first_of_each_only = true;
        std::size_t kept = line.first_text;
        for (std::size_t told = line.first_text; told < found.texts.size(); ++told) {
          if (is_held(found.texts[told].text)) continue;
          hold(found.texts[told].text);
          found.texts[kept++] = found.texts[told];
        }
        found.texts.resize(kept);
        if (found.texts.size() - line.first_text <= line.ends - line.begins) continue;
      }
      let_go_of(line);
      found.texts.resize(line.first_text);
      line.first_of_each_only = false;
      line.walked_alone = true;
    }
  if (!found.lines.empty()) let_go_of(found.lines.back());
}
