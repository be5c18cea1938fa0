// libFuzzer target: the fast rewriting against the literal rule on arbitrary bytes, one pair
// at a time, a whole list at a time, and a block of lines walked whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "line_rewriting.h"
#include "literal_rewriting.h"
#include "replacement_pair.h"
#include "search_text_index.h"
#include "text_lines.h"

namespace {

constexpr std::size_t largest_input = 4096;
constexpr std::size_t largest_line_checked = 2 * largest_input;

// The first two bytes give the lengths of the search and replacement texts, which follow;
// the rest is the line. Short texts keep occurrences frequent.
void check_one_pair(const char* bytes, std::size_t size) {
  if (size < 2) return;
  const std::size_t search_length = static_cast<unsigned char>(bytes[0]) % 9;
  const std::size_t replacement_length = static_cast<unsigned char>(bytes[1]) % 12;
  if (size < 2 + search_length + replacement_length) return;
  bytes += 2;
  const std::string search(bytes, search_length);
  const std::string replacement(bytes + search_length, replacement_length);
  const std::string line(bytes + search_length + replacement_length,
                         size - 2 - search_length - replacement_length);

  static rewriting_scratch scratch;
  std::string fast = line;
  apply_replacement_pair(fast, search, replacement, scratch);
  if (fast != literally_rewritten(line, search, replacement)) std::abort();
}

// The first byte gives the length of the list, which follows as list.txt holds it; the rest
// is the line, without line feeds, as the pass reads it.
void check_a_list(const char* bytes, std::size_t size) {
  if (size < 1) return;
  const std::size_t list_length = static_cast<unsigned char>(bytes[0]);
  if (size < 1 + list_length) return;
  const std::string list_bytes(bytes + 1, list_length);
  std::string line(bytes + 1 + list_length, size - 1 - list_length);
  for (char& byte : line)
    if (byte == '\n') byte = ' ';

  // Pairs that each multiply the line (a -> aaaa, again and again) make it megabytes long,
  // where the literal rule, quadratic by design, takes minutes: such a list is left once the
  // line outgrows twice the largest input.
  std::string literal = line;
  for (const auto& [search, replacement] : literally_parsed_list(list_bytes)) {
    literal = literally_rewritten(literal, search, replacement);
    if (literal.size() > largest_line_checked) return;
  }

  replacement_list list;
  list.take_bytes(list_bytes);
  static line_rewriter rewriter;
  std::string fast = line;
  rewriter.rewrite(fast, list);
  if (fast != literal) std::abort();
}

// As check_a_list, the rest being a block of lines that one walk of the block finds the texts
// of, as the pass reads them: each line it finds is rewritten with the texts found, the others
// stay as they are, and every line must come out as the literal rule makes it.
void check_a_block(const char* bytes, std::size_t size) {
  if (size < 1) return;
  const std::size_t list_length = static_cast<unsigned char>(bytes[0]);
  if (size < 1 + list_length) return;
  const std::string list_bytes(bytes + 1, list_length);
  std::string block(bytes + 1 + list_length, size - 1 - list_length);
  if (!block.empty() && block.back() != '\n') block += '\n';
  const auto pairs = literally_parsed_list(list_bytes);

  replacement_list list;
  list.take_bytes(list_bytes);
  static texts_in_lines found;
  list.index().find_in_lines(block, found);
  static line_rewriter rewriter;
  std::size_t next_found = 0;
  std::string_view rest = block;
  std::string_view read;
  for (std::size_t begins = 0; take_line(rest, read); begins = block.size() - rest.size()) {
    std::string literal(read);
    for (const auto& [search, replacement] : pairs) {
      literal = literally_rewritten(literal, search, replacement);
      if (literal.size() > largest_line_checked) return;
    }
    std::string fast(read);
    if (next_found < found.lines.size() && found.lines[next_found].begins == begins) {
      if (found.lines[next_found].walked_alone)
        rewriter.rewrite(fast, list);
      else
        rewriter.rewrite_found(fast, list, {}, found.texts_of(next_found), begins,
                               found.lines[next_found].first_of_each_only);
      ++next_found;
    }
    if (fast != literal) std::abort();
  }
  if (next_found != found.lines.size()) std::abort();
}

}  // namespace

// The first byte chooses between the three.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > largest_input) return 0;
  const char* bytes = reinterpret_cast<const char*>(data) + 1;
  if (data[0] % 3 == 1)
    check_a_list(bytes, size - 1);
  else if (data[0] % 3 == 2)
    check_a_block(bytes, size - 1);
  else
    check_one_pair(bytes, size - 1);
  return 0;
}
