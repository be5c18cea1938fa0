/*
 * Counts the lines in which a search text of the list stands in another letter case, and works out
 * a replacement to suit that case. The constructor turns a pair into at most two variants, drops
 * those that a replacement text holds and indexes the rest. look_at() then walks the text up to a
 * byte limit, and walk() hands the occurrences to note(), which does the counting. pairs_left()
 * can still report after stop_looking(), which frees the index but keeps the variants. A call to
 * look_at() needs whole lines: a line split between two calls could be counted twice.
 */
#include "letter_case_check.h"

#include <algorithm>

#include "code_pages.h"
#include "shown_list_text.h"

namespace {

// Lines are walked this many bytes at a time, at most, so that what the walk notes stays
// small; a longer line is walked alone.
constexpr std::size_t most_walked_at_once = std::size_t{1} << 15;

// The range keeps `character - 0x400` within 0..255, the index into byte_of_cyrillic_. Other
// characters of a code page, such as the dash U+2014 of windows-1251, get no way back to a byte.
bool is_cyrillic_of_a_code_page(char32_t character) {
  return character >= 0x400 && character < 0x500;
}

bool holds_a_case(char32_t character) {
  return capital_of(character) != character || small_of(character) != character;
}

// UTF-8 and the undecided encodings would come out as windows-1251 here, so callers ask
// is_a_code_page() first.
code_page page_of(text_encoding encoding) {
  return encoding == text_encoding::dos_866  ? code_page::dos_866
         : encoding == text_encoding::koi8_r ? code_page::koi8_r
                                             : code_page::windows_1251;
}

bool is_a_code_page(text_encoding encoding) {
  return encoding == text_encoding::windows_1251 || encoding == text_encoding::dos_866 ||
         encoding == text_encoding::koi8_r;
}

// Whether `text` is one of the search texts of the index.
bool is_a_search_text(const search_text_index& index, std::string_view text) {
  bool found = false;
  index.find_in(text, [&](std::uint32_t each, std::uint32_t position) {
    // A match has to span the whole of `text`: with «кот» in the list, «котик» holds a search text
    // but is not one. Returning false at such a match keeps a later one from resetting `found`.
    found = position == 0 && index.text(each).size() == text.size();
    return !found;
  });
  return found;
}

}  // namespace

// The list's own encoding wins where it is known. A one_byte list takes the text's code page, or
// windows-1251 when the text has none; an undecided list follows a text in UTF-8 or a code page,
// and is otherwise read as UTF-8.
text_encoding encoding_for_letter_case(text_encoding list, text_encoding text) {
  switch (list) {
    case text_encoding::ascii:
    case text_encoding::utf8:
    case text_encoding::windows_1251:
    case text_encoding::dos_866:
    case text_encoding::koi8_r:
      return list;
    case text_encoding::one_byte:
      return is_a_code_page(text) ? text : text_encoding::windows_1251;
    case text_encoding::undecided:
      return text == text_encoding::utf8 || is_a_code_page(text) ? text : text_encoding::utf8;
  }
  return list;
}

// Fills the way back from a Cyrillic character to its byte, which append() uses. Bytes start at
// 0x80, so a 0 left in the table can mean that the page lacks the character.
letter_case_check::letters_in_encoding::letters_in_encoding(text_encoding encoding)
    : encoding_(encoding) {
  if (!is_a_code_page(encoding)) return;
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    const char32_t character = character_in(page_of(encoding), static_cast<unsigned char>(byte));
    if (is_cyrillic_of_a_code_page(character))
      byte_of_cyrillic_[character - 0x400] = static_cast<unsigned char>(byte);
  }
}

// An unreadable place shows in one of two ways: length 0, or length 1 with code point 0 when the
// encoding gives high bytes no meaning. Callers test both, and a loop that advanced by length 0
// would never end.
letter_case_check::letters_in_encoding::character letter_case_check::letters_in_encoding::at(
    std::string_view text, std::size_t i) const {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) return {1, byte};
  if (encoding_ == text_encoding::utf8) {
    const utf8_character read = utf8_character_at(text, i);
    return {read.length, read.code_point};
  }
  if (!is_a_code_page(encoding_)) return {1, 0};
  const char32_t character = character_in(page_of(encoding_), byte);
  return {character == 0 ? std::size_t{0} : 1, character};
}

// On false nothing is added, but what earlier calls put into `to` is still there, so a caller has
// to discard the partly built text.
bool letter_case_check::letters_in_encoding::append(std::string& to, char32_t code_point) const {
  if (code_point < 0x80) {
    to += static_cast<char>(code_point);
    return true;
  }
  if (encoding_ == text_encoding::utf8) {
    to += utf8_sequence_of(code_point).view();
    return true;
  }
  if (!is_a_code_page(encoding_) || !is_cyrillic_of_a_code_page(code_point) ||
      byte_of_cyrillic_[code_point - 0x400] == 0)
    return false;
  to += static_cast<char>(byte_of_cyrillic_[code_point - 0x400]);
  return true;
}

// Bytes that cannot be read count as a letter, so a doubtful occurrence is left out of the counts.
// In UTF-8, after a two-byte «т» the loop steps from the continuation byte back to the lead byte,
// and the length read there, 2, must reach exactly to `position`.
bool letter_case_check::letters_in_encoding::letter_ends_before(std::string_view line,
                                                                std::size_t position) const {
  if (position == 0) return false;
  std::size_t begins = position - 1;
  // A UTF-8 character ends here where its lead byte is at most three bytes back.
  if (encoding_ == text_encoding::utf8)
    while (begins > 0 && position - begins < 4 &&
           (static_cast<unsigned char>(line[begins]) & 0xC0) == 0x80)
      --begins;
  const character before = at(line, begins);
  if (before.length != position - begins || before.code_point == 0) return true;
  return is_letter(before.code_point);
}

bool letter_case_check::letters_in_encoding::letter_begins_at(std::string_view line,
                                                              std::size_t position) const {
  if (position >= line.size()) return false;
  const character next = at(line, position);
  if (next.length == 0 || next.code_point == 0) return true;
  return is_letter(next.code_point);
}

letter_case_check::letter_case_check(const replacement_list& list, text_encoding encoding)
    : list_(list), encoding_(encoding), letters_(encoding) {
  // A list of more than most_pairs pairs gets no variants, so the check is finished before it sees
  // any text.
  if (list.pairs().size() <= most_pairs)
    for (std::uint32_t pair = 0; pair < list.pairs().size(); ++pair) make_variants_of(pair);
  if (variants_.empty()) {
    stop_looking();
    return;
  }
  index_texts();
  // A text that a replacement holds is no text to count: the pairs may have written it. Such
  // texts go before the walk, which would otherwise find them wherever the pairs wrote them.
  std::vector<bool> written_by_a_pair(variants_.size(), false);
  bool some_written = false;
  for (const replacement_list::pair& pair : list.pairs())
    index_.find_in(pair.replacement_text, [&](std::uint32_t text, std::uint32_t) {
      // With the pair «кот» -> «Кот», the variant «Кот» is dropped here and «КОТ» stays. Variants
      // of several pairs that share the text go together.
      for (const std::uint32_t each : index_.pairs_of(text)) written_by_a_pair[each] = true;
      some_written = true;
      return true;
    });
  if (!some_written) return;
  std::size_t kept = 0;
  for (std::size_t each = 0; each < variants_.size(); ++each)
    if (!written_by_a_pair[each]) variants_[kept++] = variants_[each];
  variants_.resize(kept);
  if (variants_.empty()) {
    stop_looking();
    return;
  }
  // Dropping variants moved the others down, and note() uses the index's numbers as positions in
  // variants_, so the index has to be built again.
  index_texts();
}

void letter_case_check::index_texts() {
  variant_texts_.clear();
  variant_texts_.reserve(variants_.size());
  for (const variant& each : variants_)
    variant_texts_.push_back(std::string_view(variant_bytes_).substr(each.begins, each.length));
  index_ = search_text_index();
  index_.build(variant_texts_);
}

// Makes up to two variants: «кот» gives «Кот» and «КОТ», «Кот» gives «кот» and «КОТ», «КОТ» gives
// none. A search text that does not begin with a readable letter gives none either.
void letter_case_check::make_variants_of(std::uint32_t pair) {
  const std::string_view search = list_.pairs()[pair].search_text;
  if (search.empty()) return;
  const letters_in_encoding::character first = letters_.at(search, 0);
  if (first.length == 0 || !is_letter(first.code_point)) return;
  // The letters of the search text, those that have a capital and those that are one.
  std::size_t letters = 0, small = 0, capitals = 0;
  bool every_character_read = true;
  for (std::size_t i = 0; i < search.size();) {
    const letters_in_encoding::character each = letters_.at(search, i);
    if (each.length == 0 || each.code_point == 0) {
      every_character_read = false;
      break;
    }
    letters += is_letter(each.code_point);
    small += capital_of(each.code_point) != each.code_point;
    capitals += small_of(each.code_point) != each.code_point;
    i += each.length;
  }
  // Two letters are needed to tell a word in capitals from a capital first letter: «Я» alone still
  // gets the variant «я».
  const bool in_capitals = letters >= 2 && small == 0 && capitals > 0;

  std::string first_letter_changed;
  letter_case_change first_change = letter_case_change::first_letter_capital;
  if (!in_capitals && holds_a_case(first.code_point)) {
    const bool made_a_capital = capital_of(first.code_point) != first.code_point;
    first_change = made_a_capital ? letter_case_change::first_letter_capital
                                  : letter_case_change::first_letter_small;
    if (letters_.append(first_letter_changed,
                        made_a_capital ? capital_of(first.code_point) : small_of(first.code_point)))
      first_letter_changed += search.substr(first.length);
    else
      first_letter_changed.clear();
  }
  std::string all_capitals;
  if (every_character_read && letters >= 2 && small > 0) {
    for (std::size_t i = 0; i < search.size();) {
      const letters_in_encoding::character each = letters_.at(search, i);
      // In a code page append() refuses characters that are neither ASCII nor Cyrillic, so a
      // search text with a long dash in it gets no variant in capitals.
      if (!letters_.append(all_capitals, capital_of(each.code_point))) {
        all_capitals.clear();
        break;
      }
      i += each.length;
    }
  }
  // A search text in small letters but one («кОТ») is the same text both ways: in capitals,
  // which needs a whole word.
  if (first_letter_changed == all_capitals) first_letter_changed.clear();

  const auto add = [&](const std::string& text, letter_case_change change) {
    // A text that is itself a search text of the list already has a pair of its own.
    if (text.empty() || is_a_search_text(list_.index(), text)) return;
    // The place is kept as an offset because variant_bytes_ still grows and may move;
    // index_texts() takes views once it is complete.
    variants_.push_back({pair, change, variant_bytes_.size(), text.size()});
    variant_bytes_ += text;
  };
  add(first_letter_changed, first_change);
  add(all_capitals, letter_case_change::capitals);
}

void letter_case_check::look_at(std::string_view lines) {
  if (lines.empty()) return;
  if (done_) {
    lines_left_unlooked_ = true;
    return;
  }
  std::string_view looked = lines;
  // At least 1, since done_ is set as soon as the limit is reached; `room - 1` below relies on it.
  const std::size_t room = most_bytes_looked_at - bytes_looked_at_;
  if (looked.size() > room) {
    // Cuts after the last whole line that fits: with room for 10 bytes and line feeds at 6 and 12,
    // 7 bytes are looked at. If no line feed fits, nothing is.
    const std::size_t last_line_feed = looked.rfind('\n', room - 1);
    looked = last_line_feed == std::string_view::npos ? std::string_view()
                                                      : looked.substr(0, last_line_feed + 1);
    lines_left_unlooked_ = true;
  }
  walk(looked);
  // Moves on only after walk(), which takes the old value as the offset of its first line.
  bytes_looked_at_ += looked.size();
  lines_looked_at_ += static_cast<std::size_t>(std::count(looked.begin(), looked.end(), '\n'));
  if (!looked.empty() && looked.back() != '\n') ++lines_looked_at_;
  if (lines_left_unlooked_ || bytes_looked_at_ >= most_bytes_looked_at) stop_looking();
}

void letter_case_check::walk(std::string_view lines) {
  std::uint64_t offset = bytes_looked_at_;
  while (!lines.empty()) {
    const std::size_t first_line_feed = lines.find('\n');
    if (first_line_feed == std::string_view::npos) {
      walk_a_line_alone(lines, offset);
      return;
    }
    std::size_t size = first_line_feed + 1;
    if (size <= most_walked_at_once) {
      // The first line feed lies within the limit, so the backward search finds one and the piece
      // holds at least one whole line.
      if (lines.size() <= most_walked_at_once)
        size = lines.size();
      else
        size = lines.rfind('\n', most_walked_at_once - 1) + 1;
      const std::string_view piece = lines.substr(0, size);
      index_.find_in_lines(piece, found_);
      for (std::size_t each = 0; each < found_.lines.size(); ++each) {
        const texts_in_lines::line& line = found_.lines[each];
        const std::string_view text = piece.substr(line.begins, line.ends - line.begins);
        // Every occurrence is looked at, not only the first of each text.
        if (line.walked_alone || line.first_of_each_only) {
          walk_a_line_alone(text, offset + line.begins);
          continue;
        }
        // Positions found count from the start of the piece, while note() wants them from the
        // start of the line: a line at 100 with a match at 107 gives 7.
        for (const texts_in_lines::text_found& found : found_.texts_of(each))
          note(found.text, text, found.position - line.begins, offset + line.begins);
      }
    } else {
      walk_a_line_alone(lines.substr(0, size), offset);
    }
    lines.remove_prefix(size);
    offset += size;
  }
}

void letter_case_check::walk_a_line_alone(std::string_view line, std::uint64_t line_begins) {
  index_.find_in(line, [&](std::uint32_t text, std::uint32_t position) {
    note(text, line, position, line_begins);
    return true;
  });
}

void letter_case_check::note(std::uint32_t text, std::string_view line, std::size_t position,
                             std::uint64_t line_begins) {
  // Where several variants share one text, the first of them gets the count.
  variant& each = variants_[index_.pairs_of(text).front()];
  // A line counts once for a variant, however often it holds the text. A rejected occurrence
  // leaves last_line alone, so a later one in the same line can still count.
  if (each.last_line == line_begins) return;
  if (letters_.letter_ends_before(line, position)) return;
  // «КОТ» inside «КОТЛЕТА» is no match, but «Кот» at the start of «Котлета» is, as «кот» would be
  // replaced inside «котлета» too.
  if (each.change == letter_case_change::capitals &&
      letters_.letter_begins_at(line, position + each.length))
    return;
  ++each.lines;
  each.last_line = line_begins;
}

// Assigning fresh objects gives the memory back, where clear() would keep a vector's. No walk may
// follow, which done_ sees to in look_at().
void letter_case_check::stop_looking() {
  done_ = true;
  // What the walk needed goes; what was counted stays.
  index_ = search_text_index();
  found_ = texts_in_lines();
  variant_texts_ = std::vector<std::string_view>();
}

// Returns nothing when the change cannot be carried over: the replacement does not begin with a
// letter that has two cases, or a changed letter has no byte in the encoding. An empty replacement
// stays empty, which is an answer and not a failure.
std::optional<std::string> letter_case_check::replacement_with(letter_case_change change,
                                                               std::string_view replacement) const {
  if (replacement.empty()) return std::string();
  const letters_in_encoding::character first = letters_.at(replacement, 0);
  if (first.length == 0 || !is_letter(first.code_point) || !holds_a_case(first.code_point))
    return std::nullopt;
  std::string changed;
  if (change == letter_case_change::capitals) {
    for (std::size_t i = 0; i < replacement.size();) {
      const letters_in_encoding::character each = letters_.at(replacement, i);
      if (each.length == 0 || each.code_point == 0 ||
          !letters_.append(changed, capital_of(each.code_point)))
        return std::nullopt;
      i += each.length;
    }
    return changed;
  }
  // A replacement in capitals, such as an abbreviation, stays in capitals.
  std::size_t letters = 0, small = 0;
  for (std::size_t i = 0; i < replacement.size();) {
    const letters_in_encoding::character each = letters_.at(replacement, i);
    if (each.length == 0 || each.code_point == 0) break;
    letters += is_letter(each.code_point);
    small += capital_of(each.code_point) != each.code_point;
    i += each.length;
  }
  // For a small first letter, «Пёс» becomes «пёс» and a lone «Я» becomes «я», but «США», with
  // three letters and none small, keeps its «С».
  const char32_t first_changed = change == letter_case_change::first_letter_capital
                                     ? capital_of(first.code_point)
                                 : letters >= 2 && small == 0 ? first.code_point
                                                              : small_of(first.code_point);
  if (!letters_.append(changed, first_changed)) return std::nullopt;
  changed += replacement.substr(first.length);
  return changed;
}

std::vector<pair_left_in_another_case> letter_case_check::pairs_left() const {
  std::vector<pair_left_in_another_case> pairs;
  for (const variant& each : variants_) {
    if (each.lines == 0) continue;
    const replacement_list::pair& pair = list_.pairs()[each.pair];
    // Variants were made pair by pair and dropping some kept their order, so those of one pair are
    // neighbours and comparing with the last entry is enough to group them.
    if (pairs.empty() || pairs.back().line_number != pair.line_number)
      pairs.push_back({pair.line_number,
                       kept_for_showing(pair.search_text),
                       kept_for_showing(pair.replacement_text),
                       {}});
    std::optional<std::string> replacement = replacement_with(each.change, pair.replacement_text);
    if (replacement) replacement = kept_for_showing(*replacement);
    pairs.back().left.push_back(
        {each.change,
         kept_for_showing(std::string_view(variant_bytes_).substr(each.begins, each.length)),
         each.lines, std::move(replacement)});
  }
  return pairs;
}
