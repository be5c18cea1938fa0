#include "pass_diagnostics.h"

#include <algorithm>
#include <new>

#include "doubled_extension.h"
#include "file_refusals.h"
#include "list_check.h"
#include "text_lines.h"
#include "working_files.h"

namespace {

bool holds_bytes_beyond_ascii(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

}  // namespace

// Neither file is rewritten when one is in UTF-16.
std::optional<working_file_failure> pass_diagnostics::text_begins(std::string_view first_bytes,
                                                                  const char* text_name) {
  return refusal_of_utf16(first_bytes, text_name);
}

std::optional<working_file_failure> pass_diagnostics::list_taken(const replacement_list& list,
                                                                 const char* list_name) {
  if (!list_taken_before_)
    if (auto refused = refusal_of_utf16(list.bytes(), list_name)) return refused;
  if (list_taken_before_) {
    note_pairs_beyond_ascii_applied();
    note_pairs_replaced_once_each();
    list_changed_ = true;
    letter_case_.reset();
    letter_case_given_up_ = true;
  }
  list_for_letter_case_ = &list;
  if (!list_taken_before_) text_encoding_.emplace();
  list_taken_before_ = true;
  count_for(list);
  // Whether encodings differ is told for the list as it is now.
  report_.list_encoding = encoding_of(without_utf8_byte_order_mark(list.bytes()));
  return std::nullopt;
}

// Only a list with bytes of 0x80 or more can match in one encoding and not the other.
bool pass_diagnostics::looks_at_lines_read() const {
  return report_.list_encoding != text_encoding::ascii && !text_encoding_->decided();
}

void pass_diagnostics::lines_read(std::size_t first_line_number, std::string_view lines) {
  // The pass keeps the byte-order mark out of the lines it gives.
  static_cast<void>(first_line_number);
  for (std::string_view line; looks_at_lines_read() && take_line(lines, line);)
    text_encoding_->look_at(line);
}

void pass_diagnostics::part_rewritten(const ::part_rewritten& part) {
  report_.replacements += part.replacements;
  report_.lines_changed += part.lines_changed;
  for (const tally_of_a_pair& each : part.tallies) {
    if (each.position >= applied_.size()) continue;
    if (each.tally.replacements != 0) applied_[each.position] = true;
    if (each.tally.lines_replaced_once_each == 0) continue;
    const auto pair = std::lower_bound(
        may_be_replaced_once_each_.begin(), may_be_replaced_once_each_.end(), each.position,
        [](const pair_that_may_be_replaced_once_each& one, std::size_t position) {
          return one.position < position;
        });
    if (pair != may_be_replaced_once_each_.end() && pair->position == each.position)
      pair->lines_replaced_once_each += each.tally.lines_replaced_once_each;
  }
}

void pass_diagnostics::output_written(std::string_view lines) noexcept {
  if (letter_case_given_up_ || list_for_letter_case_ == nullptr) return;
  try {
    if (!letter_case_)
      letter_case_.emplace(
          *list_for_letter_case_,
          encoding_for_letter_case(report_.list_encoding, text_encoding_->encoding()));
    letter_case_->look_at(lines);
  } catch (const std::bad_alloc&) {
    // The hint is a help; the pass goes on without it.
    letter_case_.reset();
    letter_case_given_up_ = true;
  }
}

void pass_diagnostics::pass_ended(const replacement_list& list, const pass_ending& ending) {
  report_.lines = ending.lines_written;
  report_.interrupted = ending.stopped;
  if (ending.stopped) return;
  if (text_encoding_) report_.text_encoding_seen = text_encoding_->encoding();
  report_.first_line_with_a_list_still_being_written =
      ending.first_line_with_a_list_still_being_written;
  report_.input_empty = ending.bytes_read == 0;
  try {
    std::vector<const char*>& held = report_.files_held_for_a_while;
    // By name: the same name may stand at other addresses in other units.
    if (ending.list_held_for_a_while &&
        std::none_of(held.begin(), held.end(),
                     [](const char* name) { return std::string_view(name) == list_txt; }))
      held.push_back(list_txt);
    note_pairs_beyond_ascii_applied();
    note_pairs_replaced_once_each();
    std::sort(report_.pairs_replaced_once_each.begin(), report_.pairs_replaced_once_each.end(),
              [](const pair_replaced_once_each& one, const pair_replaced_once_each& other) {
                return one.line_number < other.line_number;
              });
    if (!list_changed_) {
      for (std::size_t p = 0; p < applied_.size(); ++p)
        if (!applied_[p] && !list.pairs()[p].search_text.empty())
          report_.lines_of_pairs_never_applied.push_back(list.pairs()[p].line_number);
    }
    const bool every_pair_replaced =
        !list_changed_ && !applied_.empty() && report_.lines_of_pairs_never_applied.empty();
    // What the user is told of the list is about the list as it rewrote the last lines: a
    // mistake mended during the pass is no longer one.
    report_.list_mistakes = check_replacement_list(list.bytes(), every_pair_replaced);
    if (report_.list_mistakes.nothing_to_replace())
      report_.list_named_twice_txt = file_with_the_extension_twice(list_txt);
    if (report_.input_empty)
      report_.input_named_twice_txt = file_with_the_extension_twice(input_txt);
    note_pairs_left_in_another_case();
  } catch (const std::bad_alloc&) {
    // What is told after the pass is a help; the result is whole without it.
    report_.lines_of_pairs_never_applied.clear();
    report_.pairs_replaced_once_each.clear();
    report_.list_mistakes = {};
    report_.list_named_twice_txt.reset();
    report_.input_named_twice_txt.reset();
    report_.pairs_left_in_another_case.clear();
  }
}

void pass_diagnostics::note_pairs_left_in_another_case() {
  // The texts were made in the encoding the first lines told: one that the whole text told
  // otherwise, or files whose encodings differ, would make them other bytes than the text's.
  if (!letter_case_ || letter_case_given_up_ ||
      encodings_differ(report_.text_encoding_seen, report_.list_encoding) ||
      letter_case_->encoding() !=
          encoding_for_letter_case(report_.list_encoding, report_.text_encoding_seen))
    return;
  report_.pairs_left_in_another_case = letter_case_->pairs_left();
  report_.lines_looked_at_for_letter_case = letter_case_->lines_looked_at();
  report_.every_line_looked_at_for_letter_case = letter_case_->looked_at_every_line();
}

void pass_diagnostics::count_for(const replacement_list& list) {
  applied_.assign(list.pairs().size(), false);
  beyond_ascii_.clear();
  may_be_replaced_once_each_.clear();
  for (std::size_t p = 0; p < list.pairs().size(); ++p) {
    const replacement_list::pair& pair = list.pairs()[p];
    beyond_ascii_.push_back(holds_bytes_beyond_ascii(pair.search_text) ||
                            holds_bytes_beyond_ascii(pair.replacement_text));
    // A pair that deletes its text shortens the line at every step: its work stays within
    // the bound. One whose replacement holds its text is applied once at each place by the
    // rule itself, which is what its author meant.
    if (pair.may_make_its_search_text && !pair.replacement_text.empty() &&
        pair.replacement_text.find(pair.search_text) == std::string_view::npos)
      may_be_replaced_once_each_.push_back(
          {p, pair.line_number, std::string(pair.search_text), std::string(pair.replacement_text)});
  }
}

void pass_diagnostics::note_pairs_beyond_ascii_applied() {
  for (std::size_t p = 0; p < applied_.size(); ++p)
    if (applied_[p] && beyond_ascii_[p]) report_.pair_beyond_ascii_applied = true;
}

void pass_diagnostics::note_pairs_replaced_once_each() {
  for (const pair_that_may_be_replaced_once_each& pair : may_be_replaced_once_each_) {
    const std::size_t lines = pair.lines_replaced_once_each;
    if (lines == 0) continue;
    // The same pair in the lists before and after a save is told once.
    auto& told = report_.pairs_replaced_once_each;
    const auto same = std::find_if(told.begin(), told.end(), [&](const auto& each) {
      return each.search_text == pair.search_text && each.replacement_text == pair.replacement_text;
    });
    if (same != told.end()) {
      same->lines += lines;
      same->line_number = pair.line_number;
    } else {
      told.push_back({pair.line_number, pair.search_text, pair.replacement_text, lines});
    }
  }
}
