// libFuzzer target: the fast rewriting against the literal rule on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "literal_rewriting.h"
#include "replacement_pair.h"

// The first two bytes give the lengths of the search and replacement texts, which follow;
// the rest is the line. Short texts keep occurrences frequent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const std::size_t search_length = data[0] % 9;
  const std::size_t replacement_length = data[1] % 12;
  if (size < 2 + search_length + replacement_length) return 0;
  const char* bytes = reinterpret_cast<const char*>(data) + 2;
  const std::string search(bytes, search_length);
  const std::string replacement(bytes + search_length, replacement_length);
  const std::string line(bytes + search_length + replacement_length,
                         size - 2 - search_length - replacement_length);

  static rewriting_scratch scratch;
  std::string fast = line;
  apply_replacement_pair(fast, search, replacement, scratch);
  if (fast != literally_rewritten(line, search, replacement)) std::abort();
  return 0;
}
