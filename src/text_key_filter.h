// A quick test of whether a search text can occur in a line at all, and the keys that index
// the pairs of a list.
#ifndef REPLACE_BY_LIST_TEXT_KEY_FILTER_H_
#define REPLACE_BY_LIST_TEXT_KEY_FILTER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A key stands for a piece of text: a single byte, a pair of bytes, or four bytes hashed
// into 2^17 values (different pieces of four may share a key: a key rules a text out, never
// in). Search texts of one byte are looked for by that byte, of two or three bytes by their
// byte pairs, longer ones by their pieces of four.
inline constexpr std::size_t long_piece = 4;
inline constexpr unsigned byte_keys = 256;
inline constexpr unsigned first_pair_key = byte_keys;
inline constexpr unsigned first_long_piece_key = first_pair_key + 65536;
inline constexpr unsigned long_piece_key_bits = 17;
inline constexpr unsigned text_key_count = first_long_piece_key + (1u << long_piece_key_bits);

inline unsigned byte_key(char byte) {
  return static_cast<unsigned char>(byte);
}

inline unsigned pair_key(std::uint32_t two_bytes) {
  return first_pair_key + (two_bytes & 0xFFFF);
}

// Knuth's multiplicative hashing: 2654435761 is a prime close to 2^32 divided by the golden
// ratio, so the top bits of the product depend on all four bytes and spread the pieces of
// a text evenly over the keys.
inline unsigned long_piece_key(std::uint32_t four_bytes) {
  return first_long_piece_key + ((four_bytes * 2654435761u) >> (32 - long_piece_key_bits));
}

// The bytes of a piece of up to four bytes, the first one highest.
inline std::uint32_t bytes_of(std::string_view piece) {
  std::uint32_t bytes = 0;
  for (const char byte : piece) bytes = bytes << 8 | static_cast<unsigned char>(byte);
  return bytes;
}

// Which kinds of key a list needs: those of the search texts it holds.
struct needed_keys {
  bool bytes = false;
  bool pairs = false;
  bool long_pieces = false;

  void add(std::string_view search_text) {
    if (search_text.size() == 1) bytes = true;
    if (search_text.size() == 2 || search_text.size() == 3) pairs = true;
    if (search_text.size() >= long_piece) long_pieces = true;
  }
};

// Calls visit(key) for each key of `text` of the kinds needed, in text order. Inlined, so that
// what `visit` holds stays in registers instead of being read again after every call.
template <typename Visit>
__attribute__((always_inline)) inline void for_each_key(std::string_view text, needed_keys needed,
                                                        Visit&& visit) {
  // The last four bytes seen, the newest lowest.
  std::uint32_t window = 0;
  for (std::size_t end = 0; end < text.size(); ++end) {
    window = window << 8 | static_cast<unsigned char>(text[end]);
    if (needed.bytes) visit(byte_key(text[end]));
    if (needed.pairs && end >= 1) visit(pair_key(window));
    if (needed.long_pieces && end + 1 >= long_piece) visit(long_piece_key(window));
  }
}

// The keys that must all be in a line that holds `search_text`: its first and last ones.
inline unsigned first_key_of(std::string_view search_text) {
  if (search_text.size() == 1) return byte_key(search_text[0]);
  if (search_text.size() < long_piece) return pair_key(bytes_of(search_text.substr(0, 2)));
  return long_piece_key(bytes_of(search_text.substr(0, long_piece)));
}

inline unsigned last_key_of(std::string_view search_text) {
  const std::size_t piece = search_text.size() >= long_piece ? long_piece
                            : search_text.size() == 1        ? 1
                                                             : 2;
  return first_key_of(search_text.substr(search_text.size() - piece));
}

// Remembers the keys of the texts it was shown. Most pairs of a long list do not occur in a
// given line; two lookups here rule most of them out for far less than a search costs.
class text_key_filter {
 public:
  text_key_filter() : bits_(text_key_count / 64, 0), epochs_(text_key_count / 64, 0) {}

  // Forgets all it was shown. It is done for every line, so it costs the same whatever the
  // size of the filter: each word of bits counts only if it was written since.
  void forget_all() {
    if (++epoch_ == 0) {
      // Once in four billion lines.
      std::fill(epochs_.begin(), epochs_.end(), 0);
      epoch_ = 1;
    }
  }

  // Adds the keys of `text` of the kinds needed; what was remembered before stays. Calls
  // newly_held(key) for each key that `text` is the first to hold.
  template <typename NewlyHeld>
  void remember(std::string_view text, needed_keys needed, NewlyHeld&& newly_held) {
    // This runs over every byte of every line: the lambda is inlined into the walk.
    for_each_key(
        text, needed, [&](unsigned key) __attribute__((always_inline)) { hold(key, newly_held); });
  }

  void remember(std::string_view text) {
    remember(text, needed_keys{true, true, true}, [](unsigned) {});
  }

  // False only when `search_text` cannot occur in any text remembered, as far as the kinds
  // of key remembered tell.
  bool may_hold(std::string_view search_text) const {
    if (search_text.empty()) return true;
    return has(first_key_of(search_text)) && has(last_key_of(search_text));
  }

  bool has(unsigned key) const {
    const unsigned word = key >> 6;
    return epochs_[word] == epoch_ && ((bits_[word] >> (key & 63)) & 1);
  }

 private:
  template <typename NewlyHeld>
  [[gnu::always_inline]] void hold(unsigned key, NewlyHeld& newly_held) {
    const unsigned word = key >> 6;
    if (epochs_[word] != epoch_) {
      epochs_[word] = epoch_;
      bits_[word] = 0;
    }
    const std::uint64_t bit = std::uint64_t{1} << (key & 63);
    if (bits_[word] & bit) return;
    bits_[word] |= bit;
    newly_held(key);
  }

  std::vector<std::uint64_t> bits_;
  // The line each word of bits was last written for.
  std::vector<std::uint32_t> epochs_;
  std::uint32_t epoch_ = 1;
};

#endif  // REPLACE_BY_LIST_TEXT_KEY_FILTER_H_
