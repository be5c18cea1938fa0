#include "text_encoding.h"

#include <cstdint>
#include <cstring>

namespace {

// The length of the valid UTF-8 sequence at `text[i]`, 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned lead = byte(i);
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

}  // namespace

void text_encoding_watch::look_at(std::string_view piece) {
  if (decided()) return;
  std::size_t i = 0;
  while (i < piece.size()) {
    // Eight ASCII bytes at a time: most text in most lines.
    if (i + 8 <= piece.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, piece.data() + i, 8);
      if ((eight & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(piece[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8_sequence_length(piece, i);
    if (length == 0) {
      encoding_ = text_encoding::not_utf8;
      return;
    }
    encoding_ = text_encoding::utf8;
    ++utf8_characters_;
    i += length;
  }
}

text_encoding encoding_of(std::string_view text) {
  text_encoding_watch watch;
  watch.look_at(text);
  return watch.encoding();
}

bool encodings_differ(text_encoding text, text_encoding list) {
  return (text == text_encoding::utf8 && list == text_encoding::not_utf8) ||
         (text == text_encoding::not_utf8 && list == text_encoding::utf8);
}
