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
      brought_for_line_.size() != index.text_count()) {
    brought_for_line_.assign(index.text_count(), 0);
    line_stamp_ = 0;
    list_ = &list;
    list_version_ = list.version();
  }
  if (++line_stamp_ == 0) {
    // Once in four billion lines.
    std::fill(brought_for_line_.begin(), brought_for_line_.end(), 0);
    line_stamp_ = 1;
  }
  candidates_.clear();
  // A text found brings in its pairs that come after the pair just applied. Found again later,
  // it brings none: those pairs are in already, or before the pair applied since.
  std::size_t first_to_bring = 0;
  // Once every text is found, the rest of the line can bring in nothing: a long line full of
  // occurrences is not walked to its end for each pair.
  std::size_t texts_brought = 0;
  const auto bring_in = [&](std::uint32_t text) {
    if (brought_for_line_[text] == line_stamp_) return true;
    brought_for_line_[text] = line_stamp_;
    ++texts_brought;
    for (const std::uint32_t position : index.pairs_of(text)) {
      if (position < first_to_bring) continue;
      candidates_.push_back(position);
      std::push_heap(candidates_.begin(), candidates_.end(), std::greater<>());
    }
    return texts_brought < index.text_count();
  };
  index.find_in(line, bring_in);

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
    const pair_rewriting done =
        apply_replacement_pair(line, pair.search_text, pair.replacement_text, scratch_);
    if (done.replacements == 0) continue;
    replacements += done.replacements;
    if (!replaced_by_pair.empty()) replaced_by_pair[position] += done.replacements;
    first_to_bring = position + 1;
    // A text that the change made reaches into it: it begins at most longest - 1 bytes
    // before the change, and before the change's end.
    if (texts_brought == index.text_count()) continue;
    const std::size_t reach = index.longest() - 1;
    const std::size_t begin = done.change_begin > reach ? done.change_begin - reach : 0;
    index.find_at_positions(line, begin, std::min(line.size(), done.change_end), bring_in);
  }
  if (replacements == 0) return {};
  if (line.size() != size_before) return {replacements, true};
  return {replacements, kept ? line != line_before_ : fingerprint_of(line) != fingerprint_before};
}

void line_rewriter::give_back_more_than(std::size_t usual) {
  scratch_.give_back_more_than(usual);
  if (line_before_.capacity() > usual) std::string().swap(line_before_);
}
