#include "byte_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

std::size_t find_bytes_portably(std::string_view text, std::string_view needle) {
  constexpr std::size_t long_needle = 32;
  if (needle.size() < long_needle) return text.find(needle);
  const auto found = std::search(text.begin(), text.end(),
                                 std::boyer_moore_searcher(needle.begin(), needle.end()));
  return found == text.end() ? not_found : static_cast<std::size_t>(found - text.begin());
}

std::size_t find_bytes(std::string_view text, std::string_view needle) {
#if HAVE_MEMMEM
  // memmem prepares a search of its own on every call, which costs more than a short line's
  // scan for the first byte.
  if (needle.size() < 8 && text.size() < 256) return text.find(needle);
  const void* found = memmem(text.data(), text.size(), needle.data(), needle.size());
  return found == nullptr ? not_found : static_cast<const char*>(found) - text.data();
#else
  return find_bytes_portably(text, needle);
#endif  // HAVE_MEMMEM
}
