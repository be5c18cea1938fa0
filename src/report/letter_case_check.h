// The search texts of a list that the text holds with the other case of their first letter,
// or in capitals, in places the pairs left: matching is exact, so a list of spelling fixes in
// small letters leaves every sentence that begins with one of its words as it was, and the
// user is told so with the pair that would mend it.
#ifndef REPLACE_BY_LIST_LETTER_CASE_CHECK_H_
#define REPLACE_BY_LIST_LETTER_CASE_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replacement_list.h"
#include "search_text_index.h"
#include "text_encoding.h"

// How a text left differs from its pair's search text.
enum class letter_case_change {
  // Its first letter is a capital where the search text's is small («Извените», «извените»),
  first_letter_capital,
  // or small where the search text's is a capital («москва», «Москва»);
  first_letter_small,
  // every letter is a capital («ИЗВЕНИТЕ»).
  capitals,
};

// A text that the rewritten text holds, in another case than a pair's search text.
struct text_left_in_another_case {
  letter_case_change change = letter_case_change::first_letter_capital;
  // As the text holds it, kept for showing (see kept_for_showing).
  std::string text;
  // Lines looked at that hold it where it begins a word (in capitals: where it is a whole
  // word).
  std::size_t lines = 0;
  // The pair's replacement with the same change, for the pair that would replace the text
  // too, kept for showing; none where the replacement does not begin with a letter that has
  // the other case. An empty replacement stays empty.
  std::optional<std::string> replacement;
};

// A pair whose search text was left in another case, with what was left: the change of the
// first letter first, then the capitals.
struct pair_left_in_another_case {
  // The line of list.txt its search text is on.
  std::size_t line_number = 0;
  // Kept for showing.
  std::string search_text;
  std::string replacement_text;
  std::vector<text_left_in_another_case> left;
};

// The encoding the letters of the list and of the text are read in: the list's, which the
// bytes of its texts are in; where the list alone cannot tell a code page (see
// text_encoding::one_byte and undecided), the text's, and failing that Windows-1251 or UTF-8.
// ASCII when the list holds ASCII alone: then only Latin letters have cases, and every byte of
// 0x80 and more counts as a letter, since the text's encoding is not known. Never one_byte or
// undecided.
text_encoding encoding_for_letter_case(text_encoding list, text_encoding text);

// Makes, for each pair of a list, the texts its search text would be in another case (the
// other case of its first letter, when that letter has one and the search text is not
// in capitals already; all in capitals, when it has two letters or more), and counts, in the
// rewritten text, the lines that hold them where they begin a word (in capitals: where they
// are a whole word), so that a part of a longer word or an abbreviation in capitals counts
// only as a word of its own would. A search text that does not begin with a letter gets none;
// a text that is itself a search text of the list gets none (the list deals with it), nor one
// that a replacement text holds (the pairs may have written it).
//
// The text is looked at as it is written, a block of whole lines at a time, up to
// most_bytes_looked_at: a walk of the texts' automaton over it costs about a nanosecond a
// byte, and the first megabyte shows what the list misses as well as the whole would.
class letter_case_check {
 public:
  static constexpr std::size_t most_bytes_looked_at = std::size_t{1} << 20;
  // Making the texts into an automaton takes about a microsecond a pair: a list of spelling
  // fixes typed by hand is done within a millisecond, where a list made by a program (the
  // benchmark's have 2,000 and 40,000 pairs) would take a fifth of a short run, and its
  // hints would be hundreds. A longer list is not looked at.
  static constexpr std::size_t most_pairs = 1000;

  // Makes the texts of `list`, whose texts and the text are read in `encoding` (see
  // encoding_for_letter_case). The list must stay as it is while the check is in use. Throws
  // std::bad_alloc.
  letter_case_check(const replacement_list& list, text_encoding encoding);

  // Looks at the next lines of the rewritten text, whole lines each ended by a line feed,
  // within most_bytes_looked_at in all; the lines after are only noted as not looked at.
  // Throws std::bad_alloc.
  void look_at(std::string_view lines);

  text_encoding encoding() const { return encoding_; }
  std::size_t lines_looked_at() const { return lines_looked_at_; }
  bool looked_at_every_line() const { return !lines_left_unlooked_; }

  // The pairs of the list whose texts the lines looked at hold, in list order. Throws
  // std::bad_alloc.
  std::vector<pair_left_in_another_case> pairs_left() const;

 private:
  // The characters of the list's texts and of the text, read in the check's encoding.
  class letters_in_encoding {
   public:
    explicit letters_in_encoding(text_encoding encoding);

    // A character at text[i]: its length, 0 where the bytes are none of the encoding, and its
    // code point, 0 where it is not known (a byte of 0x80 or more where only ASCII is known).
    struct character {
      std::size_t length = 0;
      char32_t code_point = 0;
    };
    character at(std::string_view text, std::size_t i) const;

    // Appends `code_point` in the encoding; false where the encoding has none.
    bool append(std::string& to, char32_t code_point) const;

    // Whether a letter ends right before `at` of `line`, or begins at `at`. Bytes that are no
    // character of the encoding, or one not known, are taken for a letter: no word is counted
    // next to what cannot be read.
    bool letter_ends_before(std::string_view line, std::size_t at) const;
    bool letter_begins_at(std::string_view line, std::size_t at) const;

   private:
    text_encoding encoding_;
    // In a code page, the byte of each Cyrillic character (by its code point less U+0400),
    // 0 where the code page has none: a code page holds no letter beyond ASCII but these.
    unsigned char byte_of_cyrillic_[0x100] = {};
  };

  struct variant {
    std::uint32_t pair;
    letter_case_change change;
    // Where its bytes are in variant_bytes_.
    std::size_t begins;
    std::size_t length;
    std::size_t lines = 0;
    // Where the last line counted for it begins among the bytes looked at.
    std::uint64_t last_line = ~std::uint64_t{0};
  };

  void make_variants_of(std::uint32_t pair);
  void index_texts();
  void walk(std::string_view lines);
  void walk_a_line_alone(std::string_view line, std::uint64_t line_begins);
  void note(std::uint32_t text, std::string_view line, std::size_t position,
            std::uint64_t line_begins);
  void stop_looking();

  std::optional<std::string> replacement_with(letter_case_change change,
                                              std::string_view replacement) const;

  const replacement_list& list_;
  const text_encoding encoding_;
  const letters_in_encoding letters_;
  std::vector<variant> variants_;
  std::string variant_bytes_;
  std::vector<std::string_view> variant_texts_;
  search_text_index index_;
  texts_in_lines found_;
  std::uint64_t bytes_looked_at_ = 0;
  std::size_t lines_looked_at_ = 0;
  bool done_ = false;
  bool lines_left_unlooked_ = false;
};

#endif  // REPLACE_BY_LIST_LETTER_CASE_CHECK_H_
