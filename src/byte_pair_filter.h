// A quick test of whether a search text can occur in a line at all.
#ifndef REPLACE_BY_LIST_BYTE_PAIR_FILTER_H_
#define REPLACE_BY_LIST_BYTE_PAIR_FILTER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Remembers which bytes, and which pairs of adjacent bytes, the lines it was shown hold.
// Most pairs of a long list do not occur in a given line; one lookup here rules most of
// them out for far less than a search costs.
class byte_pair_filter {
 public:
  byte_pair_filter() { forget_all(); }

  void forget_all();

  // Adds the bytes and byte pairs of `line`; what was remembered before stays.
  void remember(std::string_view line);

  // False only when `search_text` cannot occur in any line remembered: its first or last
  // byte pair (or its single byte) is not in them.
  // Inline: the pass asks this for every pair of the list on every line.
  bool may_hold(std::string_view search_text) const {
    const std::size_t length = search_text.size();
    if (length == 0) return true;
    if (length == 1) return has(65536 + static_cast<unsigned char>(search_text[0]));
    return has(byte_pair(search_text[0], search_text[1])) &&
           has(byte_pair(search_text[length - 2], search_text[length - 1]));
  }

 private:
  static unsigned byte_pair(char first, char second) {
    return static_cast<unsigned char>(first) << 8 | static_cast<unsigned char>(second);
  }
  bool has(unsigned index) const { return (bits_[index >> 6] >> (index & 63)) & 1; }
  void set(unsigned index) { bits_[index >> 6] |= std::uint64_t{1} << (index & 63); }

  // Byte pairs at 0 to 65535, single bytes after them.
  std::array<std::uint64_t, (65536 + 256) / 64> bits_;
};

#endif  // REPLACE_BY_LIST_BYTE_PAIR_FILTER_H_
