// Whether putting a replacement into a line can make an occurrence of a text that the line did
// not hold: the one rule, asked of one text (replacement_may_make) and of every search text of
// a list at once (search_text_index), so that a change to it is a change here.
//
// Such an occurrence takes in a byte of the replacement: it lies inside the replacement, or
// reaches into it across its first byte, which is then a byte of the text after the text's
// first, or out of it across its last, which is then a byte of the text before the text's
// last. An empty replacement joins the bytes on either side of it, which may make anything. An
// empty text is never made.
//
// The rule asks some texts, one or many, what `Texts` tells: holds_a_text(), whether there is
// one to make; follows_a_first(byte), whether the byte follows some text's first byte (is in
// bytes_after_its_first of it); precedes_a_last(byte), whether it precedes some text's last.
#ifndef REPLACE_BY_LIST_REPLACEMENT_MAY_MAKE_H_
#define REPLACE_BY_LIST_REPLACEMENT_MAY_MAKE_H_

#include <cstdint>
#include <span>
#include <string_view>

// Of a text that is not empty, the bytes that follow its first byte, and those that precede
// its last.
inline std::string_view bytes_after_its_first(std::string_view text) {
  return text.substr(1);
}
inline std::string_view bytes_before_its_last(std::string_view text) {
  return text.substr(0, text.size() - 1);
}

// Whether `replacement` can make one of the texts that reaches out of it, across its first or
// last byte, or, empty, joins its sides: where it cannot, the texts it makes are those that lie
// inside it, wherever it is put.
template <typename Texts>
bool replacement_may_make_across_its_ends(std::string_view replacement, const Texts& texts) {
  if (!texts.holds_a_text()) return false;
  if (replacement.empty()) return true;
  return texts.follows_a_first(replacement.front()) || texts.precedes_a_last(replacement.back());
}

// Whether `replacement` can make one of the texts at all: `holds_a_text(replacement)` says
// whether one lies inside it, asked only where there is a text and the ends do not already say
// so (it is the costlier).
template <typename Texts, typename HoldsAText>
bool replacement_may_make_one_of(std::string_view replacement, const Texts& texts,
                                 HoldsAText&& holds_a_text) {
  if (!texts.holds_a_text()) return false;
  return replacement_may_make_across_its_ends(replacement, texts) || holds_a_text(replacement);
}

// One text, as the rule asks it: a look along the text, which is short, for each byte asked.
class end_bytes_of_one_text {
 public:
  explicit end_bytes_of_one_text(std::string_view text) : text_(text) {}
  bool holds_a_text() const { return !text_.empty(); }
  bool follows_a_first(char byte) const {
    return bytes_after_its_first(text_).find(byte) != std::string_view::npos;
  }
  bool precedes_a_last(char byte) const {
    return bytes_before_its_last(text_).find(byte) != std::string_view::npos;
  }

 private:
  std::string_view text_;
};

// Many texts, as the rule asks them: the bytes that follow a text's first byte and those that
// precede its last, as sets of all 256 bytes, one look for each byte asked.
class end_bytes_of_texts {
 public:
  // Of no text.
  end_bytes_of_texts() = default;

  // Of `texts`; an empty one is never made, and is left out.
  explicit end_bytes_of_texts(std::span<const std::string_view> texts) {
    // A flag for each byte first, set by a store where a bit would take a load and a store.
    bool after_a_first[256] = {};
    bool before_a_last[256] = {};
    for (const std::string_view text : texts) {
      if (text.empty()) continue;
      holds_a_text_ = true;
      for (const char byte : bytes_after_its_first(text))
        after_a_first[static_cast<unsigned char>(byte)] = true;
      for (const char byte : bytes_before_its_last(text))
        before_a_last[static_cast<unsigned char>(byte)] = true;
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
      after_a_first_[byte >> 6] |= std::uint64_t{after_a_first[byte]} << (byte & 63);
      before_a_last_[byte >> 6] |= std::uint64_t{before_a_last[byte]} << (byte & 63);
    }
  }

  bool holds_a_text() const { return holds_a_text_; }
  bool follows_a_first(char byte) const { return in(after_a_first_, byte); }
  bool precedes_a_last(char byte) const { return in(before_a_last_, byte); }

 private:
  static bool in(const std::uint64_t (&bytes)[4], char byte) {
    const unsigned value = static_cast<unsigned char>(byte);
    return (bytes[value >> 6] >> (value & 63)) & 1;
  }

  std::uint64_t after_a_first_[4] = {};
  std::uint64_t before_a_last_[4] = {};
  bool holds_a_text_ = false;
};

// The rule of one text.
inline bool replacement_may_make(std::string_view replacement, std::string_view text) {
  return replacement_may_make_one_of(
      replacement, end_bytes_of_one_text(text),
      [&](std::string_view inside) { return inside.find(text) != std::string_view::npos; });
}

#endif  // REPLACE_BY_LIST_REPLACEMENT_MAY_MAKE_H_
