#include "replacement_pair.h"

#include <algorithm>
#include <cstring>

#include "byte_search.h"

namespace {

// The repeated rule, built in `buffer` while `line` stays as it was. Returns false when
// the work bound is reached.
//
// `buffer` is a gap buffer: [0, done) is finished text, no occurrence can begin there;
// [rest, size) is text still to be searched. After a replacement only the last
// |search| - 1 finished bytes can begin a new occurrence together with the text put in,
// so they go back in front of `rest` with the replacement, and the search goes on from
// there instead of from the start of the line. That keeps the work linear.
// `first` is the offset of the first occurrence in `line`.
bool replace_leftmost_until_none_is_left(std::string_view line, std::size_t first,
                                         std::string_view search, std::string_view replacement,
                                         std::string& buffer) {
  const std::size_t bound =
      repeated_rewriting_work_bound(line.size(), search.size(), replacement.size());
  std::size_t spent = 0;
  buffer.assign(line);
  // Nothing before the first occurrence needs searching again.
  std::size_t done = first;
  std::size_t rest = first;
  for (;;) {
    char* data = buffer.data();
    const std::size_t left = buffer.size() - rest;
    const std::size_t found = find_bytes(std::string_view(data + rest, left), search);
    if (found == not_found) {
      std::memmove(data + done, data + rest, left);
      buffer.resize(done + left);
      return true;
    }
    spent += search.size() + replacement.size();
    if (spent > bound) return false;

    std::memmove(data + done, data + rest, found);
    done += found;
    rest += found + search.size();
    if (rest - done < replacement.size()) {
      // Open the gap by at least the text's own size, so that a growing line moves its
      // unsearched part only a logarithmic number of times.
      const std::size_t old_size = buffer.size();
      const std::size_t text_size = done + (old_size - rest);
      const std::size_t extra = std::max(replacement.size(), text_size);
      buffer.resize(old_size + extra);
      data = buffer.data();
      std::memmove(data + rest + extra, data + rest, old_size - rest);
      rest += extra;
    }
    rest -= replacement.size();
    std::memcpy(data + rest, replacement.data(), replacement.size());
    const std::size_t back = std::min(search.size() - 1, done);
    rest -= back;
    std::memmove(data + rest, data + done - back, back);
    done -= back;
  }
}

// The single left-to-right pass: each occurrence found is replaced once, and the text put
// in is not searched again. `first` is the offset of the first occurrence.
void replace_each_occurrence_once(std::string& current_line, std::size_t first,
                                  std::string_view search_text, std::string_view replacement_text,
                                  std::string& scratch) {
  std::size_t position = 0;
  std::size_t found = first;
  scratch.clear();
  while (found != not_found) {
    scratch.append(current_line, position, found);
    scratch.append(replacement_text);
    position += found + search_text.size();
    found = find_bytes(std::string_view(current_line).substr(position), search_text);
  }
  scratch.append(current_line, position);
  current_line.swap(scratch);
}

}  // namespace

std::size_t repeated_rewriting_work_bound(std::size_t line_length, std::size_t search_length,
                                          std::size_t replacement_length) {
  return 16 * (line_length + search_length + replacement_length) + 65536;
}

bool apply_replacement_pair(std::string& current_line, std::string_view search_text,
                            std::string_view replacement_text, std::string& scratch) {
  if (search_text.empty()) return false;
  const std::size_t first = find_bytes(current_line, search_text);
  if (first == not_found) return false;
  if (replacement_text.find(search_text) == not_found &&
      replace_leftmost_until_none_is_left(current_line, first, search_text, replacement_text,
                                          scratch)) {
    current_line.swap(scratch);
    return true;
  }
  replace_each_occurrence_once(current_line, first, search_text, replacement_text, scratch);
  return true;
}

bool apply_replacement_pair(std::string& current_line, std::string_view search_text,
                            std::string_view replacement_text) {
  std::string scratch;
  return apply_replacement_pair(current_line, search_text, replacement_text, scratch);
}
