#include "line_rewriting.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

text_fingerprint fingerprint_of(std::string_view text) {
  // Two multiply-rotate hashes with different odd constants, eight bytes at a time.
  std::uint64_t first = 0x243F6A8885A308D3u ^ text.size();
  std::uint64_t second = 0x13198A2E03707344u + text.size();
  const auto mix = [&](std::uint64_t word) {
    first = std::rotl((first ^ word) * 0x9E3779B97F4A7C15u, 29);
    second = std::rotl((second + word) * 0xC2B2AE3D27D4EB4Fu, 31);
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    mix(word);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, text.data() + at, text.size() - at);
  mix(tail);
  return {first * 0xFF51AFD7ED558CCDu ^ (first >> 33), second ^ (second >> 29)};
}

template <typename Found>
void line_rewriter::find_texts_of_the_line(const replacement_list& list, std::string_view line,
                                           Found&& found) const {
  if (!texts_given_in_) {
    list.index().find_in(line, found);
    return;
  }
  for (const texts_in_lines::text_found& each : texts_given_) {
    const std::size_t position = each.position - texts_given_from_;
    // A text that takes in the carriage return of the line's end is not in the line.
    if (position + list.facts_of(each.text).length > line.size()) continue;
    if (!found(each.text, position)) return;
  }
}

line_rewriter::texts_given::texts_given(line_rewriter& rewriter,
                                        std::span<const texts_in_lines::text_found> found,
                                        std::size_t line_begins)
    : rewriter_(rewriter) {
  rewriter.texts_given_ = found;
  rewriter.texts_given_from_ = line_begins;
  rewriter.texts_given_in_ = true;
}

line_rewriter::texts_given::~texts_given() {
  rewriter_.texts_given_in_ = false;
  rewriter_.texts_given_ = {};
}

line_rewriting line_rewriter::rewrite_found(std::string& line, const replacement_list& list,
                                            std::span<pair_tally> tallies,
                                            std::span<const texts_in_lines::text_found> found,
                                            std::size_t line_begins, bool one_pass_tried) {
  const texts_given given(*this, found, line_begins);
  return rewrite(line, list, tallies, !one_pass_tried);
}

std::optional<line_rewriting> line_rewriter::rewrite_found_onto(
    std::string_view line, const replacement_list& list, std::span<pair_tally> tallies,
    std::span<const texts_in_lines::text_found> found, std::size_t line_begins, std::string& to) {
  begin_a_line(list, line.size());
  if (!one_pass_may_take(list, line.size())) return std::nullopt;
  const texts_given given(*this, found, line_begins);
  const std::size_t size_before = to.size();
  std::optional<line_rewriting> done = rewrite_in_one_pass(line, list, tallies, to);
  if (done && to.size() == size_before) to += line;
  return done;
}

void line_rewriter::begin_a_line(const replacement_list& list, std::size_t line_size) {
  const search_text_index& index = list.index();
  scratch_.bound_the_line(std::max(bounds_.longest_line, line_size), &bounds_.stop_requested);
  if (list_ != &list || list_version_ != list.version() ||
      place_in_line_.size() != index.text_count()) {
    place_in_line_.assign(index.text_count(), 0);
    brought_.assign((index.text_count() + 63) / 64, 0);
    list_ = &list;
    list_version_ = list.version();
    inside_.clear();
    inside_known_.assign(list.pairs().size(), 0);
    any_pair_makes_texts_only_inside_ = std::any_of(
        list.pairs().begin(), list.pairs().end(),
        [](const replacement_list::pair& each) { return each.makes_texts_only_inside; });
  } else {
    for (const text_in_line& each : texts_of_line_)
      brought_[each.text / 64] &= ~(std::uint64_t{1} << (each.text % 64));
  }
  texts_of_line_.clear();
  pairs_applied_.clear();
  candidates_.clear(list.pairs().size());
  changes_.clear();
  bytes_seen_at_changes_ = not_looked_at;
  byte_pairs_seen_at_changes_ = not_looked_at;
}

bool line_rewriter::one_pass_may_take(const replacement_list& list, std::size_t line_size) const {
  return first_pair_to_apply_ == 0 &&
         (list.some_first_pair_makes_no_text() || any_pair_makes_texts_only_inside_) &&
         line_size <= longest_line_in_one_pass;
}

line_rewriting line_rewriter::rewrite(std::string& line, const replacement_list& list,
                                      std::span<pair_tally> tallies) {
  return rewrite(line, list, tallies, true);
}

line_rewriting line_rewriter::rewrite(std::string& line, const replacement_list& list,
                                      std::span<pair_tally> tallies, bool try_the_one_pass) {
  const search_text_index& index = list.index();
  begin_a_line(list, line.size());
  // A text found brings in its pairs that come after the pair just applied. Found again later,
  // it brings none: those pairs are in already, or before the pair applied since.
  std::size_t first_to_bring = first_pair_to_apply_;
  // Once every text is found, the rest of the line can bring in nothing: a long line full of
  // occurrences is not walked to its end for each pair.
  std::size_t texts_brought = 0;
  // Positions come in ascending order, and a text not brought yet occurs nowhere outside the
  // part walked: its first report is where its pairs start searching.
  const auto bring_in_anew = [&](std::uint32_t text, std::size_t position) {
    texts_of_line_.push_back({text, static_cast<std::uint32_t>(changes_.size()), position});
    brought_[text / 64] |= std::uint64_t{1} << (text % 64);
    place_in_line_[text] = static_cast<std::uint32_t>(texts_of_line_.size() - 1);
    ++texts_brought;
    for (const std::uint32_t pair_position : index.pairs_of(text)) {
      if (pair_position < first_to_bring) continue;
      candidates_.add(pair_position);
    }
    return texts_brought < index.text_count();
  };
  // The walk's usual report, of a text brought in already, told without a call.
  const auto bring_in = [&](std::uint32_t text, std::size_t position) {
    if (brought_[text / 64] >> (text % 64) & 1) return true;
    return bring_in_anew(text, position);
  };
  if (try_the_one_pass && one_pass_may_take(list, line.size())) {
    std::string& result = scratch_.single_pass_text();
    result.clear();
    if (const auto done = rewrite_in_one_pass(line, list, tallies, result)) {
      if (done->replacements != 0) line.swap(result);
      return *done;
    }
    // The one pass gave up, or would make the line too long: the walk's texts are brought in
    // afresh, from the line's start.
  }
  find_texts_of_the_line(list, line, bring_in);

  std::size_t replacements = 0;
  const std::size_t size_before = line.size();
  const bool kept = size_before <= longest_line_kept;
  text_fingerprint fingerprint_before;
  bool line_looked_at = false;
  while (!candidates_.empty()) {
    const std::uint32_t position = candidates_.take_first();
    const replacement_list::pair& pair = list.pairs()[position];
    // Many pairs still to come over a long line: earlier pairs may have taken their texts
    // away, which a look at the bytes and byte pairs the line holds tells at once, for all of
    // them, rather than a search of the rest of the line for each.
    if (candidates_.size() + 1 >= least_pairs_for_a_look_at_the_bytes &&
        line.size() >= shortest_line_for_a_look_at_the_bytes &&
        !line_may_hold(line, pair.search_text))
      continue;
    if (!line_looked_at) {
      if (kept)
        line_before_.assign(line);
      else
        fingerprint_before = fingerprint_of(line);
      line_looked_at = true;
    }
    const std::size_t size_then = line.size();
    const std::size_t search_from = where_to_search_from(
        texts_of_line_[place_in_line_[pair.text_in_index]], pair.search_text.size());
    // Each pair may cost a search of the line, whatever it finds: many pairs over a long
    // line are long work too.
    scratch_.count_work(size_then - std::min(search_from, size_then));
    pair_rewriting done;
    try {
      done = apply_replacement_pair(line, pair.search_text, pair.replacement_text, scratch_,
                                    search_from, pair.may_make_its_search_text);
    } catch (line_too_long& too_long) {
      too_long.pair_position = position;
      throw;
    }
    if (done.replacements == 0) continue;
    pairs_applied_.push_back(position);
    replacements += done.replacements;
    if (!tallies.empty()) {
      pair_tally& tally = tally_of(tallies, static_cast<std::uint32_t>(position));
      tally.replacements += done.replacements;
      if (done.each_occurrence_once) ++tally.lines_replaced_once_each;
    }
    first_to_bring = position + 1;
    changes_.push_back({done.change_begin, done.change_end - (line.size() - size_then),
                        line.size() - size_then, !pair.may_make_a_search_text});
    if (pair.search_text.size() == 1 && bytes_seen_at_changes_ + 1 == changes_.size()) {
      // A pair of one byte replaces every one of it: the line holds that byte no more, but
      // where its replacement puts it back, and holds those of its replacement.
      bytes_held_[static_cast<unsigned char>(pair.search_text[0])] = 0;
      for (const char byte : pair.replacement_text)
        bytes_held_[static_cast<unsigned char>(byte)] = 1;
      bytes_seen_at_changes_ = changes_.size();
    }
    if (texts_brought == index.text_count() || !pair.may_make_a_search_text) continue;
    if (pair.makes_texts_only_inside) {
      // The texts made lie inside the replacements, none of which begins before the change.
      for (const std::uint32_t text : list.texts_made_by(position))
        if (!bring_in(text, done.change_begin)) break;
      continue;
    }
    // A text that the change made reaches into it: it begins at most longest - 1 bytes
    // before the change, and before the change's end.
    const std::size_t reach = index.longest() - 1;
    const std::size_t begin = done.change_begin > reach ? done.change_begin - reach : 0;
    index.find_at_positions(line, begin, std::min(line.size(), done.change_end), bring_in);
  }
  if (replacements == 0) return {};
  if (line.size() != size_before) return {replacements, true};
  return {replacements, kept ? line != line_before_ : fingerprint_of(line) != fingerprint_before};
}

namespace {

// A run holds a few occurrences: sorting them by insertion costs least.
void sort_few(std::vector<std::uint64_t>& keys) {
  if (keys.size() > 32) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const std::uint64_t key = keys[i];
    std::size_t at = i;
    for (; at > 0 && keys[at - 1] > key; --at) keys[at] = keys[at - 1];
    keys[at] = key;
  }
}

// The bits of [position, position + length) word by word: whether any is set, or set them.
bool any_bit_set(const std::vector<std::uint64_t>& bits, std::size_t position, std::size_t length) {
  for (std::size_t at = position, end = position + length; at < end;) {
    const std::size_t in_word = std::min<std::size_t>(64 - at % 64, end - at);
    const std::uint64_t mask =
        (in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1) << (at % 64);
    if (bits[at / 64] & mask) return true;
    at += in_word;
  }
  return false;
}

void set_bits(std::vector<std::uint64_t>& bits, std::size_t position, std::size_t length) {
  for (std::size_t at = position, end = position + length; at < end;) {
    const std::size_t in_word = std::min<std::size_t>(64 - at % 64, end - at);
    bits[at / 64] |= (in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1)
                     << (at % 64);
    at += in_word;
  }
}

// Room past the end of a line written anew, for copy_short.
constexpr std::size_t spill = 16;

// Copies `count` bytes to `to`, which has `spill` bytes of room past them: the pieces between
// occurrences are mostly short, and a copy of 16 bytes, where as many can be read before
// `readable_end`, takes no branch on their length.
inline void copy_short(char* to, const char* from, std::size_t count, const char* readable_end) {
  if (count <= spill && readable_end - from >= static_cast<std::ptrdiff_t>(spill)) {
    std::memcpy(to, from, spill);
    return;
  }
  std::memcpy(to, from, count);
}

}  // namespace

std::optional<line_rewriting> line_rewriter::rewrite_in_one_pass(std::string_view line,
                                                                 const replacement_list& list,
                                                                 std::span<pair_tally> tallies,
                                                                 std::string& to) {
  const search_text_index& index = list.index();
  const std::size_t reach = index.longest();
  window_.clear();
  runs_.clear();
  replaced_.clear();
  std::span<const texts_in_lines::text_found> found = texts_given_;
  std::size_t found_from = texts_given_from_;
  if (!texts_given_in_) {
    // A line no block walk went over is walked here; one where more texts end than the
    // bytes walked is a tangle the one pass would give up on anyway, and is given up at once.
    walked_.clear();
    bool tangle = false;
    index.find_in(line, [&](std::uint32_t text, std::size_t position) {
      walked_.push_back({text, static_cast<std::uint32_t>(position)});
      tangle =
          walked_.size() >= least_tangle && walked_.size() > position + list.facts_of(text).length;
      return !tangle;
    });
    if (tangle) return std::nullopt;
    found = walked_;
    found_from = 0;
  }
  // Whether no occurrence told after this one, which ends at `end`, can overlap what ends at
  // `before` or earlier: one that did would begin before `before` and hold this one past its
  // start, so it would be longer than the longest text, or hold the bytes between, one of
  // which no text holds, or be a text that holds this one's past its first byte, and there is
  // none.
  const auto none_to_come_overlaps = [&](std::size_t before, std::size_t position, std::size_t end,
                                         bool none_holds_this_one) {
    if (before > position) return false;
    if (none_holds_this_one || before + reach <= end) return true;
    // From this one back: most begin a word, after a space.
    for (std::size_t at = position; at > before;)
      if (index.no_text_holds(line[--at])) return true;
    return false;
  };
  std::size_t first_open = 0;
  std::size_t last_end = 0;
  // The last run found, while nothing waits in the window and it holds one occurrence or two
  // (a short word and a longer one that begins with it, say): most are settled from here, with
  // no run made, once the next found shows that none to come overlaps them.
  found_occurrence held[2];
  std::size_t held_count = 0;
  const auto settle_the_held = [&] {
    // Of two that overlap, the one its pair takes first is replaced, the other is gone.
    const bool second = held_count == 2 && taken_before(held[1], held[0]);
    replaced_.push_back(replaced_key(held[second]));
  };
  for (const texts_in_lines::text_found& each : found) {
    const std::size_t position = each.position - found_from;
    const replacement_list::text_facts facts = list.facts_of(each.text);
    const std::size_t end = position + facts.length;
    // A text that takes in the carriage return of the line's end is not in the line.
    if (end > line.size()) continue;
    // The runs are told closed by the order of ends: a walk that reported otherwise, or a
    // text whose pair may make one, leaves the line to the pairs one by one.
    if (end < last_end || (!(facts.first_pair & replacement_list::makes_no_text) &&
                           inside_of(list, facts.first_pair) == nullptr))
      return std::nullopt;
    last_end = end;
    const found_occurrence occurrence{static_cast<std::uint32_t>(position),
                                      static_cast<std::uint32_t>(end),
                                      facts.first_pair & ~replacement_list::makes_no_text, false};
    if (window_.empty()) {
      if (held_count == 0) {
        held[held_count++] = occurrence;
        continue;
      }
      const std::uint32_t held_end = held[held_count - 1].end;
      if (none_to_come_overlaps(held_end, position, end, facts.none_after_begins_before)) {
        settle_the_held();
        held[0] = occurrence;
        held_count = 1;
        continue;
      }
      if (held_count == 1 && position < held_end) {
        held[held_count++] = occurrence;
        continue;
      }
      // More than two, or one that may be overlapped still: the window takes the run.
      runs_.push_back({0, held_end});
      window_.insert(window_.end(), held, held + held_count);
      held_count = 0;
    }
    const auto closed = [&](const open_run& run) {
      return none_to_come_overlaps(run.end, position, end, facts.none_after_begins_before);
    };
    if (first_open < runs_.size() && closed(runs_[first_open])) {
      do {
        settle_run(runs_[first_open].first,
                   first_open + 1 < runs_.size() ? runs_[first_open + 1].first : window_.size());
        ++first_open;
      } while (first_open < runs_.size() && closed(runs_[first_open]));
      if (first_open == runs_.size()) {
        window_.clear();
        runs_.clear();
        first_open = 0;
        held[0] = occurrence;
        held_count = 1;
        continue;
      }
    }
    // More occurrences waiting than bytes walked: a tangle from the start, given up at once
    // rather than at the bound.
    if (window_.size() >= least_tangle && window_.size() > end) return std::nullopt;
    if (window_.size() >= longest_line_in_one_pass) {
      // The settled runs make room; what is still open past the bound is a tangle (nested
      // texts on a run of one letter) that the pairs one by one take apart faster.
      const std::uint32_t settled = runs_[first_open].first;
      window_.erase(window_.begin(), window_.begin() + settled);
      runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(first_open));
      for (open_run& run : runs_) run.first -= settled;
      first_open = 0;
      if (window_.size() >= least_tangle && window_.size() > end) return std::nullopt;
      if (window_.size() >= longest_line_in_one_pass) return std::nullopt;
    }
    // The occurrence overlaps each run that ends after it begins, the last ones: they join.
    std::uint32_t first = static_cast<std::uint32_t>(window_.size());
    while (runs_.size() > first_open && runs_.back().end > position) {
      first = runs_.back().first;
      runs_.pop_back();
    }
    runs_.push_back({first, static_cast<std::uint32_t>(end)});
    window_.push_back(occurrence);
  }
  if (held_count != 0) settle_the_held();
  for (; first_open < runs_.size(); ++first_open)
    settle_run(runs_[first_open].first,
               first_open + 1 < runs_.size() ? runs_[first_open + 1].first : window_.size());
  if (replaced_.empty()) return line_rewriting{};

  std::size_t size = line.size();
  for (const std::uint64_t each : replaced_) {
    const std::uint32_t position = static_cast<std::uint32_t>(each & 0xFFFFFFFF);
    const replacement_list::pair& pair = list.pairs()[position];
    const rewritten_inside* const inside =
        pair.makes_texts_only_inside ? inside_[position].get() : nullptr;
    size += (inside ? inside->text.size() : pair.replacement_text.size()) - pair.search_text.size();
  }
  if (size > scratch_.longest_line()) return std::nullopt;
  return write_replaced(line, list, size, tallies, to);
}

void line_rewriter::settle_run(std::size_t first, std::size_t end) {
  if (end - first == 1) {
    replaced_.push_back(replaced_key(window_[first]));
    return;
  }
  if (end - first == 2) {
    // Two in a run overlap: the one its pair takes first is replaced, the other is gone.
    const found_occurrence& one = window_[first];
    const found_occurrence& other = window_[first + 1];
    replaced_.push_back(replaced_key(taken_before(one, other) ? one : other));
    return;
  }
  // Pair by pair in list order, each replacing its occurrences left to right that no
  // replacement before took bytes of: a pair searches again from the start once it has
  // replaced, so its next occurrence is the first that overlaps none of them. The occurrences
  // of one text were found in order of place, as they end.
  std::uint32_t run_begins = window_[first].place;
  for (std::size_t each = first + 1; each < end; ++each)
    run_begins = std::min(run_begins, window_[each].place);
  const std::size_t count = end - first;
  if (count <= 32 && window_[end - 1].end - run_begins <= 64) {
    // A run of a word or two, the most usual: its bytes in one word, its order on the stack.
    std::uint64_t in_list_order[32];
    for (std::size_t each = 0; each < count; ++each) {
      const std::uint64_t key = std::uint64_t{window_[first + each].pair_position} << 32 | each;
      std::size_t at = each;
      for (; at > 0 && in_list_order[at - 1] > key; --at) in_list_order[at] = in_list_order[at - 1];
      in_list_order[at] = key;
    }
    std::uint64_t bytes_taken = 0;
    std::uint32_t replaced = 0;
    for (std::size_t taken = 0; taken < count; ++taken) {
      const std::uint32_t each = static_cast<std::uint32_t>(in_list_order[taken]);
      const found_occurrence& occurrence = window_[first + each];
      const std::size_t length = occurrence.end - occurrence.place;
      const std::uint64_t bytes =
          (length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1)
          << (occurrence.place - run_begins);
      if (bytes_taken & bytes) continue;
      bytes_taken |= bytes;
      replaced |= std::uint32_t{1} << each;
    }
    // Those replaced overlap none of each other: in the order they end, they are in order of
    // place.
    for (; replaced != 0; replaced &= replaced - 1)
      replaced_.push_back(replaced_key(window_[first + std::countr_zero(replaced)]));
    return;
  }
  in_list_order_.clear();
  for (std::size_t each = first; each < end; ++each)
    in_list_order_.push_back(std::uint64_t{window_[each].pair_position} << 32 | (each - first));
  sort_few(in_list_order_);
  bytes_replaced_.assign((window_[end - 1].end - run_begins) / 64 + 1, 0);
  for (const std::uint64_t key : in_list_order_) {
    found_occurrence& each = window_[first + (key & 0xFFFFFFFF)];
    if (any_bit_set(bytes_replaced_, each.place - run_begins, each.end - each.place)) continue;
    set_bits(bytes_replaced_, each.place - run_begins, each.end - each.place);
    each.replaced = true;
  }
  for (std::size_t each = first; each < end; ++each)
    if (window_[each].replaced) replaced_.push_back(replaced_key(window_[each]));
}

line_rewriting line_rewriter::write_replaced(std::string_view line, const replacement_list& list,
                                             std::size_t size, std::span<pair_tally> tallies,
                                             std::string& result) {
  const std::size_t begins = result.size();
  // With room for the spill of the copies, and so for a line end after it, which the caller
  // may add without a failure.
  result.resize(begins + size + spill);
  const char* const line_end = line.data() + line.size();
  const char* const list_end = list.bytes().data() + list.bytes().size();
  char* to = result.data() + begins;
  std::size_t copied_to = 0;
  std::size_t replacements = replaced_.size();
  once_each_in_line_.clear();
  for (const std::uint64_t each : replaced_) {
    const std::size_t position = each >> 32;
    const std::uint32_t pair_position = static_cast<std::uint32_t>(each & 0xFFFFFFFF);
    const replacement_list::pair& pair = list.pairs()[pair_position];
    copy_short(to, line.data() + copied_to, position - copied_to, line_end);
    to += position - copied_to;
    copied_to = position + pair.search_text.size();
    if (!tallies.empty()) ++tally_of(tallies, pair_position).replacements;
    if (!pair.makes_texts_only_inside) {
      copy_short(to, pair.replacement_text.data(), pair.replacement_text.size(), list_end);
      to += pair.replacement_text.size();
      continue;
    }
    const rewritten_inside& inside = *inside_[pair_position];
    copy_short(to, inside.text.data(), inside.text.size(), inside.text.data() + inside.text.size());
    to += inside.text.size();
    for (const auto& [other, count] : inside.replacements) {
      replacements += count;
      if (!tallies.empty()) tally_of(tallies, other).replacements += count;
    }
    once_each_in_line_.insert(once_each_in_line_.end(), inside.once_each.begin(),
                              inside.once_each.end());
  }
  copy_short(to, line.data() + copied_to, line.size() - copied_to, line_end);
  result.resize(begins + size);
  if (!tallies.empty() && !once_each_in_line_.empty()) {
    std::sort(once_each_in_line_.begin(), once_each_in_line_.end());
    const auto end = std::unique(once_each_in_line_.begin(), once_each_in_line_.end());
    for (auto each = once_each_in_line_.begin(); each != end; ++each)
      ++tally_of(tallies, *each).lines_replaced_once_each;
  }
  return {replacements, std::string_view(result).substr(begins) != line};
}

const line_rewriter::rewritten_inside* line_rewriter::inside_of(const replacement_list& list,
                                                                std::uint32_t pair_position) {
  const replacement_list::pair& pair = list.pairs()[pair_position];
  if (!pair.makes_texts_only_inside) return nullptr;
  if (inside_known_[pair_position]) return inside_[pair_position].get();
  inside_known_[pair_position] = 1;
  if (inside_.size() != list.pairs().size()) inside_.resize(list.pairs().size());
  // The pairs after it, on its replacement alone, bounded as a line of the one pass is.
  if (!rewriter_inside_)
    rewriter_inside_ =
        std::make_unique<line_rewriter>(rewriting_bounds{longest_line_in_one_pass, {}});
  rewriter_inside_->first_pair_to_apply_ = pair_position + 1;
  auto inside = std::make_unique<rewritten_inside>();
  inside->text.assign(pair.replacement_text);
  std::vector<pair_tally>& tallies = tallies_inside_;
  if (tallies.size() != list.pairs().size()) tallies.assign(list.pairs().size(), pair_tally{});
  // The tallies of the pairs applied go back to nought for the next, however this one ends.
  const struct clears_the_tallies {
    std::vector<pair_tally>& tallies;
    std::vector<std::uint32_t>& tallied;
    ~clears_the_tallies() {
      for (const std::uint32_t each : tallied) tallies[each] = {};
      tallied.clear();
    }
  } clears{tallies, rewriter_inside_->tallied_};
  try {
    rewriter_inside_->rewrite(inside->text, list, tallies);
  } catch (const line_too_long&) {
    return nullptr;
  }
  const auto holds_its_search_text = [](const replacement_list::pair& each) {
    return each.replacement_text.find(each.search_text) != std::string_view::npos;
  };
  // The pair itself replaces each occurrence once where its replacement holds its text.
  if (holds_its_search_text(pair)) inside->once_each.push_back(pair_position);
  for (const std::uint32_t other : rewriter_inside_->pairs_applied_) {
    const replacement_list::pair& each = list.pairs()[other];
    // A replacement that can make a text across its ends joins the piece to the line around
    // it; one that stopped short of its rule's end did so for the piece alone.
    if (each.may_make_a_search_text && !each.makes_texts_only_inside) return nullptr;
    if (tallies[other].lines_replaced_once_each != 0) {
      if (!holds_its_search_text(each)) return nullptr;
      inside->once_each.push_back(other);
    }
    inside->replacements.emplace_back(other, tallies[other].replacements);
  }
  inside_[pair_position] = std::move(inside);
  return inside_[pair_position].get();
}

void line_rewriter::pairs_to_look_at::clear(std::size_t pairs_in_list) {
  heap_.clear();
  // Every pair brought in is taken by the end of a line, unless its rewriting was cut short.
  if (in_bits_ && count_ != 0) std::fill(bits_.begin(), bits_.end(), 0);
  words_ = (pairs_in_list + 63) / 64;
  // A short list's bits are a few words to look at, fewer than the steps of a heap.
  in_bits_ = words_ <= words_of_a_short_list;
  if (in_bits_ && bits_.size() != words_) bits_.assign(words_, 0);
  first_word_ = words_;
  count_ = 0;
}

void line_rewriter::pairs_to_look_at::add(std::uint32_t position) {
  ++count_;
  if (!in_bits_) {
    heap_.push_back(position);
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    // As many as the words of a bit for each pair: from here on, a word looked at for the next
    // pair costs less than a step of the heap.
    if (heap_.size() < std::max<std::size_t>(64, words_)) return;
    bits_.assign(words_, 0);
    first_word_ = words_;
    for (const std::uint32_t each : heap_) {
      bits_[each / 64] |= std::uint64_t{1} << (each % 64);
      first_word_ = std::min<std::size_t>(first_word_, each / 64);
    }
    heap_.clear();
    in_bits_ = true;
    return;
  }
  bits_[position / 64] |= std::uint64_t{1} << (position % 64);
  first_word_ = std::min<std::size_t>(first_word_, position / 64);
}

std::uint32_t line_rewriter::pairs_to_look_at::take_first() {
  --count_;
  if (!in_bits_) {
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
    const std::uint32_t first = heap_.back();
    heap_.pop_back();
    return first;
  }
  while (bits_[first_word_] == 0) ++first_word_;
  std::uint64_t& word = bits_[first_word_];
  const std::uint32_t first = static_cast<std::uint32_t>(first_word_ * 64) +
                              static_cast<std::uint32_t>(std::countr_zero(word));
  word &= word - 1;
  return first;
}

bool line_rewriter::line_may_hold(std::string_view line, std::string_view text) {
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(line.data());
  const unsigned char* const text_bytes = reinterpret_cast<const unsigned char*>(text.data());
  // The bytes first, a store each to look at again, and kept as they are through the changes
  // of pairs of one byte: a text whose byte is gone needs no look at the byte pairs.
  if (bytes_seen_at_changes_ != changes_.size()) {
    std::fill(std::begin(bytes_held_), std::end(bytes_held_), 0);
    for (std::size_t at = 0; at < line.size(); ++at) bytes_held_[bytes[at]] = 1;
    bytes_seen_at_changes_ = changes_.size();
  }
  for (std::size_t at = 0; at < text.size(); ++at)
    if (bytes_held_[text_bytes[at]] == 0) return false;
  if (text.size() == 1) return true;
  if (byte_pairs_seen_at_changes_ != changes_.size()) {
    // A bit for each pair of bytes side by side that the line holds.
    byte_pairs_held_.assign(65536 / 64, 0);
    for (std::size_t at = 0; at + 1 < line.size(); ++at) {
      const unsigned pair = unsigned{bytes[at]} << 8 | bytes[at + 1];
      byte_pairs_held_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    }
    byte_pairs_seen_at_changes_ = changes_.size();
  }
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    const unsigned pair = unsigned{text_bytes[at]} << 8 | text_bytes[at + 1];
    if (!(byte_pairs_held_[pair >> 6] >> (pair & 63) & 1)) return false;
  }
  return true;
}

std::size_t line_rewriter::where_to_search_from(text_in_line& text, std::size_t length) const {
  std::size_t& from = text.searched_from;
  for (; text.changes_seen < changes_.size(); ++text.changes_seen) {
    const line_change& change = changes_[text.changes_seen];
    // Ending before the change, no occurrence was touched.
    if (from + length <= change.begin) continue;
    if (change.made_no_text && from >= change.end_before) {
      // Nothing before it was made, and what is after it moved along.
      from += change.growth;
    } else {
      // An occurrence may have been made where the text reaches into the change.
      from = change.begin >= length - 1 ? change.begin - (length - 1) : 0;
    }
  }
  return from;
}

void line_rewriter::give_back_more_than(std::size_t usual) {
  scratch_.give_back_more_than(usual);
  if (line_before_.capacity() > usual) std::string().swap(line_before_);
}
