#include "replacement_pair.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "byte_search.h"

namespace {

// The result of the repeated rule, held in scratch's gap buffer: its length, and what the
// rule did to the line.
struct rewritten_in_gap_buffer {
  std::size_t length;
  pair_rewriting rewriting;
};

// The repeated rule, built in scratch's gap buffer while `line` stays as it was. Nothing
// when the work bound is reached.
//
// The buffer is a gap buffer: [0, done) is finished text, no occurrence can begin there;
// [rest, size) is text still to be searched. After a replacement only the last
// |search| - 1 finished bytes can begin a new occurrence together with the text put in,
// so they go back in front of `rest` with the replacement, and the search goes on from
// there instead of from the start of the line. That keeps the work linear.
// `first` is the offset of the first occurrence in `line`.
std::optional<rewritten_in_gap_buffer> replace_leftmost_until_none_is_left(
    std::string_view line, std::size_t first, std::string_view search, std::string_view replacement,
    rewriting_scratch& scratch) {
  const std::size_t bound =
      repeated_rewriting_work_bound(line.size(), search.size(), replacement.size());
  std::size_t spent = 0;
  std::size_t size = line.size();
  char* data = scratch.gap_buffer(size);
  std::memcpy(data, line.data(), size);
  // Nothing before the first occurrence needs searching again.
  std::size_t done = first;
  std::size_t rest = first;
  // Where the result differs from the line: from the leftmost replacement to the end of the
  // rightmost one (a later replacement can reach back before an earlier one), after which
  // the line's own end is untouched.
  std::size_t change_begin = first;
  std::size_t untouched_end = line.size();
  for (;;) {
    const std::size_t left = size - rest;
    const std::size_t found = find_bytes(std::string_view(data + rest, left), search);
    if (found == not_found) {
      std::memmove(data + done, data + rest, left);
      return rewritten_in_gap_buffer{done + left,
                                     {spent / (search.size() + replacement.size()), change_begin,
                                      done + left - untouched_end}};
    }
    spent += search.size() + replacement.size();
    if (spent > bound) return std::nullopt;
    scratch.count_work(found + search.size());

    std::memmove(data + done, data + rest, found);
    done += found;
    rest += found + search.size();
    change_begin = std::min(change_begin, done);
    if (rest - done < replacement.size()) {
      // Open the gap by the text's own size, so that a growing line moves its unsearched
      // part only a logarithmic number of times; but by no more than the bound lets the
      // line still grow, so that memory stays near what the rule can need.
      const std::size_t text_size = done + (size - rest);
      const std::size_t replacements_left = (bound - spent) / (search.size() + replacement.size());
      const std::size_t growth_left = replacements_left * (replacement.size() - search.size());
      // Nor past the longest line allowed, which the next replacements would pass.
      const std::size_t room = scratch.longest_line() - text_size;
      // By a quarter of the text, not its whole size: the line as it was is held beside
      // the buffer, and the two stay near the line and its rewriting.
      const std::size_t extra = std::max(
          replacement.size(), std::min({text_size / 4, growth_left + replacement.size(), room}));
      data = scratch.gap_buffer(size + extra);
      std::memmove(data + rest + extra, data + rest, size - rest);
      size += extra;
      rest += extra;
    }
    untouched_end = std::min(untouched_end, size - rest);
    rest -= replacement.size();
    std::memcpy(data + rest, replacement.data(), replacement.size());
    const std::size_t back = std::min(search.size() - 1, done);
    rest -= back;
    std::memmove(data + rest, data + done - back, back);
    done -= back;
    if (replacement.size() > search.size()) scratch.check_length(done + (size - rest));
  }
}

// Makes `line` hold `text`, in a string of exactly that size when it has to grow: a string
// that grows in place may double its capacity on top. The line as it was goes first, so that
// the old line, the new one and `text` are never all held at once; when even the new one does
// not fit, the line is left empty.
void assign_exactly(std::string& line, std::string_view text) {
  if (text.size() > line.capacity()) {
    std::string().swap(line);
    line.reserve(text.size());
  }
  line.assign(text);
}

// Room for `needed` bytes in `text`, which grows by doubling but not past `longest`: a line
// near the longest allowed is not given twice its room.
void make_room(std::string& text, std::size_t needed, std::size_t longest) {
  if (needed <= text.capacity()) return;
  text.reserve(std::max(needed, std::min(2 * text.capacity(), longest)));
}

// Lines up to this size are rewritten by the single pass into a result that grows as it
// goes; a longer line's result is first given exactly the room it takes, so that the line
// and its rewriting are all that is held.
constexpr std::size_t longest_line_grown_as_it_goes = std::size_t{1} << 20;

// How long `line` is once each occurrence of `search_text`, from the first at `first` on, is
// replaced once by a text of `replacement_size` bytes.
std::size_t size_once_each_is_replaced(std::string_view line, std::size_t first,
                                       std::string_view search_text, std::size_t replacement_size,
                                       rewriting_scratch& scratch) {
  std::size_t occurrences = 0;
  for (std::size_t found = first; found != not_found;) {
    ++occurrences;
    const std::size_t after = found + search_text.size();
    const std::size_t next = find_bytes(line.substr(after), search_text);
    scratch.count_work(next == not_found ? line.size() - after : next + search_text.size());
    found = next == not_found ? not_found : after + next;
  }
  return line.size() - occurrences * search_text.size() + occurrences * replacement_size;
}

// The single left-to-right pass: each occurrence found is replaced once, and the text put
// in is not searched again. `first` is the offset of the first occurrence.
pair_rewriting replace_each_occurrence_once(std::string& current_line, std::size_t first,
                                            std::string_view search_text,
                                            std::string_view replacement_text,
                                            rewriting_scratch& scratch) {
  std::string& result = scratch.single_pass_text();
  std::size_t position = 0;
  std::size_t found = first;
  std::size_t replacements = 0;
  result.clear();
  if (current_line.size() > longest_line_grown_as_it_goes) {
    const std::size_t size = size_once_each_is_replaced(current_line, first, search_text,
                                                        replacement_text.size(), scratch);
    scratch.check_length(size);
    // A string that grows doubles its room at least; an empty one is given what it asks.
    if (size > result.capacity()) {
      std::string().swap(result);
      result.reserve(size);
    }
  }
  while (found != not_found) {
    ++replacements;
    scratch.count_work(found + search_text.size());
    // The line will be at least this long: what is made, and the rest of the line as it was.
    if (replacement_text.size() > search_text.size())
      scratch.check_length(result.size() + replacement_text.size() + current_line.size() -
                           position - search_text.size());
    make_room(result, result.size() + found + replacement_text.size(), scratch.longest_line());
    result.append(current_line, position, found);
    result.append(replacement_text);
    position += found + search_text.size();
    found = find_bytes(std::string_view(current_line).substr(position), search_text);
  }
  const std::size_t change_end = result.size();
  make_room(result, result.size() + current_line.size() - position, scratch.longest_line());
  result.append(current_line, position);
  current_line.swap(result);
  return {replacements, first, change_end};
}

// The single pass for a replacement as long as its search text: the line keeps its place.
pair_rewriting replace_each_occurrence_in_place(std::string& current_line, std::size_t first,
                                                std::string_view search_text,
                                                std::string_view replacement_text,
                                                rewriting_scratch& scratch) {
  std::size_t found = first;
  std::size_t replacements = 0;
  std::size_t change_end = first;
  while (found != not_found) {
    ++replacements;
    scratch.count_work(found - change_end + search_text.size());
    std::memcpy(current_line.data() + found, replacement_text.data(), replacement_text.size());
    change_end = found + replacement_text.size();
    const std::size_t next =
        find_bytes(std::string_view(current_line).substr(change_end), search_text);
    found = next == not_found ? not_found : change_end + next;
  }
  return {replacements, first, change_end};
}

}  // namespace

std::size_t repeated_rewriting_work_bound(std::size_t line_length, std::size_t search_length,
                                          std::size_t replacement_length) {
  return 16 * (line_length + search_length + replacement_length) + 65536;
}

rewriting_scratch::~rewriting_scratch() {
  std::free(gap_);
}

char* rewriting_scratch::gap_buffer(std::size_t size) {
  if (size > gap_capacity_) {
    // realloc moves a large block by remapping its pages, without a second copy beside it.
    char* grown = static_cast<char*>(std::realloc(gap_, size));
    if (grown == nullptr) throw std::bad_alloc();
    gap_ = grown;
    gap_capacity_ = size;
  }
  return gap_;
}

void rewriting_scratch::shrink_gap_buffer(std::size_t size) {
  // A block shrinks in place: nothing is copied, and nothing is held beside it.
  if (size == 0 || size >= gap_capacity_) return;
  if (char* const shrunk = static_cast<char*>(std::realloc(gap_, size))) {
    gap_ = shrunk;
    gap_capacity_ = size;
  }
}

void rewriting_scratch::bound_the_line(std::size_t longest_line,
                                       const std::function<bool()>* stop_requested) {
  longest_line_ = longest_line;
  stop_requested_ = stop_requested != nullptr && *stop_requested ? stop_requested : nullptr;
  work_ = 0;
}

void rewriting_scratch::ask_whether_to_stop() {
  work_ = 0;
  if (stop_requested_ != nullptr && (*stop_requested_)()) throw rewriting_stopped{};
}

void rewriting_scratch::give_back_more_than(std::size_t usual) {
  if (gap_capacity_ > usual) {
    std::free(gap_);
    gap_ = nullptr;
    gap_capacity_ = 0;
  }
  if (single_pass_.capacity() > usual) std::string().swap(single_pass_);
}

pair_rewriting apply_replacement_pair(std::string& current_line, std::string_view search_text,
                                      std::string_view replacement_text,
                                      rewriting_scratch& scratch) {
  return apply_replacement_pair(current_line, search_text, replacement_text, scratch, 0,
                                replacement_may_make(replacement_text, search_text));
}

pair_rewriting apply_replacement_pair(std::string& current_line, std::string_view search_text,
                                      std::string_view replacement_text, rewriting_scratch& scratch,
                                      std::size_t search_from, bool may_make_its_search_text) {
  if (search_text.empty() || search_from + search_text.size() > current_line.size()) return {};
  // The caller often knows the first occurrence itself.
  std::size_t first = search_from;
  if (std::memcmp(current_line.data() + first, search_text.data(), search_text.size()) != 0) {
    const std::size_t found =
        find_bytes(std::string_view(current_line).substr(search_from + 1), search_text);
    if (found == not_found) return {};
    first = search_from + 1 + found;
  }
  if (!may_make_its_search_text) {
    if (replacement_text.size() == search_text.size())
      return replace_each_occurrence_in_place(current_line, first, search_text, replacement_text,
                                              scratch);
    return replace_each_occurrence_once(current_line, first, search_text, replacement_text,
                                        scratch);
  }
  if (replacement_text.find(search_text) == not_found) {
    const std::optional<rewritten_in_gap_buffer> repeated = replace_leftmost_until_none_is_left(
        current_line, first, search_text, replacement_text, scratch);
    if (repeated) {
      // What the gap buffer holds past the result goes before the line is given its room.
      scratch.shrink_gap_buffer(repeated->length);
      assign_exactly(current_line, std::string_view(scratch.gap(), repeated->length));
      return repeated->rewriting;
    }
    // What the bound stopped may have grown far past the line; it is of no more use.
    scratch.give_back_more_than(2 * current_line.size());
  }
  pair_rewriting once =
      replace_each_occurrence_once(current_line, first, search_text, replacement_text, scratch);
  // Where the replacement cannot make its search text, that is the repeated rule's result.
  once.each_occurrence_once = may_make_its_search_text;
  return once;
}

std::size_t apply_replacement_pair(std::string& current_line, std::string_view search_text,
                                   std::string_view replacement_text) {
  rewriting_scratch scratch;
  return apply_replacement_pair(current_line, search_text, replacement_text, scratch).replacements;
}
