// Telling the encodings of Russian text apart, UTF-8 and the three 8-bit code pages, from
// what a file holds, as the lines pass; and a file in UTF-16, which the program refuses.
#ifndef REPLACE_BY_LIST_TEXT_ENCODING_H_
#define REPLACE_BY_LIST_TEXT_ENCODING_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "code_pages.h"

enum class text_encoding {
  ascii,  // no byte of 0x80 or more: the same in every encoding the program meets
  utf8,
  windows_1251,
  dos_866,
  koi8_r,
  // An 8-bit code page, but too few Russian letters, or letters that read about as well in
  // two of them, to tell which.
  one_byte,
  // Mostly valid UTF-8, yet it reads about as well in an 8-bit code page: a word or two
  // whose bytes happen to make UTF-8 sequences.
  undecided,
};

// Looks at a text piece by piece (lines, or the whole of a file); a character never spans
// two pieces, as no line end can be inside one.
//
// Bytes decide between UTF-8 and the 8-bit code pages: a text is in UTF-8 when most of its
// bytes of 0x80 and more make valid UTF-8 sequences, so that a few stray bytes do not
// change the answer. Which 8-bit code page, the bytes alone cannot tell: the same bytes are
// letters in all three. The letters do: each reading of the bytes is scored by how often
// Russian text has its pairs of letters (russian_letter_pairs.h) and its pattern of capitals,
// and a code page is named only when it reads far better than each of the others, with
// enough letters to go by, on the words that can tell those two apart: a short word that
// either reading makes an abbreviation, such as «ДТП» in Windows-1251, which KOI8-R reads as
// a word in small letters, tells nothing. Digits and Latin letters are never evidence, and
// too little of it leaves the code page unnamed. A short text of common UTF-8 bytes is held
// to the same test.
//
// Only the first `enough_to_decide` bytes of 0x80 and more are looked at: a few hundred KB
// of Russian letters decide as well as the whole of a long text.
class text_encoding_watch {
 public:
  static constexpr std::size_t enough_to_decide = std::size_t{1} << 17;

  text_encoding_watch();

  void look_at(std::string_view piece);
  bool decided() const { return high_bytes_ >= enough_to_decide; }
  text_encoding encoding() const;

 private:
  void look_at_word(std::string_view word);

  // Pairs of neighbouring bytes, each byte as 0 (below 0x80) or 1 to 128 (0x80 to 0xFF).
  std::vector<std::uint32_t> byte_pairs_;
  // For each two of the 8-bit code pages (Windows-1251 and DOS 866, Windows-1251 and KOI8-R,
  // DOS 866 and KOI8-R), what the words that may be abbreviations in either reading scored in
  // each, and their letters: set aside when those two are compared.
  struct words_set_aside {
    std::int64_t score[2] = {};
    std::size_t letters[2] = {};
  };
  std::array<words_set_aside, 3> abbreviations_{};
  // Pairs of neighbouring characters of the UTF-8 reading: 0 for anything but a Russian
  // letter, 1 to 33 for the small letters, 34 to 66 for the capitals.
  std::vector<std::uint32_t> utf8_pairs_;
  std::size_t high_bytes_ = 0;
  std::size_t utf8_bytes_ = 0;
  // What the UTF-8 reading found besides letters, each at a cost of its own.
  std::size_t utf8_punctuation_ = 0;
  std::size_t utf8_rare_bytes_ = 0;
  std::size_t utf8_invalid_bytes_ = 0;
};

text_encoding encoding_of(std::string_view text);

// Whether the list's search texts are written in other bytes than the same words in the
// text: one file in UTF-8 and the other in an 8-bit code page, or two 8-bit code pages that
// are both known and differ. Nothing is said when either is ASCII or not known well enough.
bool encodings_differ(text_encoding text, text_encoding list);

// A byte-order mark of UTF-16 followed by text that reads as UTF-16, which the program
// cannot rewrite: every line end it writes would break the text apart. Only the first
// `bytes_that_tell_utf16` bytes are looked at: the mark and 256 characters.
inline constexpr std::size_t bytes_that_tell_utf16 = 514;
bool reads_as_utf16(std::string_view bytes);

#endif  // REPLACE_BY_LIST_TEXT_ENCODING_H_
