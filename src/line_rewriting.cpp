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

line_rewriting line_rewriter::rewrite(std::string& line, const replacement_list& list,
                                      std::span<std::size_t> replaced_by_pair) {
  const search_text_index& index = list.index();
  if (list_ != &list || list_version_ != list.version() ||
      place_in_line_.size() != index.text_count()) {
    place_in_line_.assign(index.text_count(), 0);
    list_ = &list;
    list_version_ = list.version();
  }
  texts_of_line_.clear();
  candidates_.clear();
  changes_.clear();
  // A text found brings in its pairs that come after the pair just applied. Found again later,
  // it brings none: those pairs are in already, or before the pair applied since.
  std::size_t first_to_bring = 0;
  // Once every text is found, the rest of the line can bring in nothing: a long line full of
  // occurrences is not walked to its end for each pair.
  std::size_t texts_brought = 0;
  // Positions come in ascending order, and a text not brought yet occurs nowhere outside the
  // part walked: its first report is where its pairs start searching.
  const auto bring_in = [&](std::uint32_t text, std::size_t position) {
    std::uint32_t& place = place_in_line_[text];
    if (place < texts_of_line_.size() && texts_of_line_[place].text == text) return true;
    place = static_cast<std::uint32_t>(texts_of_line_.size());
    texts_of_line_.push_back({text, static_cast<std::uint32_t>(changes_.size()), position});
    ++texts_brought;
    for (const std::uint32_t pair_position : index.pairs_of(text)) {
      if (pair_position < first_to_bring) continue;
      candidates_.push_back(pair_position);
      std::push_heap(candidates_.begin(), candidates_.end(), std::greater<>());
    }
    return texts_brought < index.text_count();
  };
  if (list.some_first_pair_makes_no_text() && line.size() <= longest_line_in_one_pass) {
    // Found texts are held back while every one of them comes first to a pair that makes no
    // text; at the first that does not, the line is rewritten pair by pair after all.
    occurrences_.clear();
    bool one_pass = true;
    index.find_in(line, [&](std::uint32_t text, std::size_t position) {
      if (one_pass) {
        if (list.first_pair_makes_no_text(text)) {
          occurrences_.push_back({text, static_cast<std::uint32_t>(position)});
          return true;
        }
        one_pass = false;
        for (const occurrence& each : occurrences_)
          if (!bring_in(each.text, each.position)) return false;
      }
      return bring_in(text, position);
    });
    if (one_pass) return rewrite_in_one_pass(line, list, replaced_by_pair);
  } else {
    index.find_in(line, bring_in);
  }

  std::size_t replacements = 0;
  const std::size_t size_before = line.size();
  const bool kept = size_before <= longest_line_kept;
  text_fingerprint fingerprint_before;
  bool line_looked_at = false;
  while (!candidates_.empty()) {
    std::pop_heap(candidates_.begin(), candidates_.end(), std::greater<>());
    const std::uint32_t position = candidates_.back();
    candidates_.pop_back();
    const replacement_list::pair& pair = list.pairs()[position];
    if (!line_looked_at) {
      if (kept)
        line_before_.assign(line);
      else
        fingerprint_before = fingerprint_of(line);
      line_looked_at = true;
    }
    const std::size_t size_then = line.size();
    const pair_rewriting done = apply_replacement_pair(
        line, pair.search_text, pair.replacement_text, scratch_,
        where_to_search_from(texts_of_line_[place_in_line_[pair.text_in_index]],
                             pair.search_text.size()),
        pair.may_make_its_search_text);
    if (done.replacements == 0) continue;
    replacements += done.replacements;
    if (!replaced_by_pair.empty()) replaced_by_pair[position] += done.replacements;
    first_to_bring = position + 1;
    changes_.push_back({done.change_begin, done.change_end - (line.size() - size_then),
                        line.size() - size_then, !pair.may_make_a_search_text});
    // A text that the change made reaches into it: it begins at most longest - 1 bytes
    // before the change, and before the change's end.
    if (texts_brought == index.text_count() || !pair.may_make_a_search_text) continue;
    const std::size_t reach = index.longest() - 1;
    const std::size_t begin = done.change_begin > reach ? done.change_begin - reach : 0;
    index.find_at_positions(line, begin, std::min(line.size(), done.change_end), bring_in);
  }
  if (replacements == 0) return {};
  if (line.size() != size_before) return {replacements, true};
  return {replacements, kept ? line != line_before_ : fingerprint_of(line) != fingerprint_before};
}

line_rewriting line_rewriter::rewrite_in_one_pass(std::string& line, const replacement_list& list,
                                                  std::span<std::size_t> replaced_by_pair) {
  if (occurrences_.empty()) return {};
  const search_text_index& index = list.index();
  in_list_order_.clear();
  for (const occurrence& each : occurrences_)
    in_list_order_.push_back(std::uint64_t{index.pairs_of(each.text).front()} << 32 |
                             each.position);
  std::sort(in_list_order_.begin(), in_list_order_.end());
  bytes_replaced_.assign(line.size() / 64 + 1, 0);
  const auto replaced_before = [&](std::size_t position, std::size_t length) {
    for (std::size_t at = position; at < position + length; ++at)
      if ((bytes_replaced_[at / 64] >> (at % 64)) & 1) return true;
    return false;
  };
  replaced_.clear();
  // A pair searches again from the start once it has replaced, so the next occurrence it
  // replaces is the first that overlaps neither its own replacements nor earlier pairs'.
  for (const std::uint64_t each : in_list_order_) {
    const std::uint32_t pair_position = static_cast<std::uint32_t>(each >> 32);
    const std::size_t position = each & 0xFFFFFFFF;
    const std::size_t length = list.pairs()[pair_position].search_text.size();
    if (replaced_before(position, length)) continue;
    for (std::size_t at = position; at < position + length; ++at)
      bytes_replaced_[at / 64] |= std::uint64_t{1} << (at % 64);
    replaced_.push_back(std::uint64_t{position} << 32 | pair_position);
  }
  std::sort(replaced_.begin(), replaced_.end());

  std::string& result = scratch_.single_pass_text();
  result.clear();
  std::size_t copied_to = 0;
  for (const std::uint64_t each : replaced_) {
    const std::size_t position = each >> 32;
    const std::uint32_t pair_position = static_cast<std::uint32_t>(each & 0xFFFFFFFF);
    const replacement_list::pair& pair = list.pairs()[pair_position];
    result.append(line, copied_to, position - copied_to);
    result.append(pair.replacement_text);
    copied_to = position + pair.search_text.size();
    if (!replaced_by_pair.empty()) ++replaced_by_pair[pair_position];
  }
  result.append(line, copied_to);
  const bool changed = result != line;
  line.swap(result);
  return {replaced_.size(), changed};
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
