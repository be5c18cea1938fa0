// Telling UTF-8 text from text in an 8-bit code page such as Windows-1251, as the lines pass.
#ifndef REPLACE_BY_LIST_TEXT_ENCODING_H_
#define REPLACE_BY_LIST_TEXT_ENCODING_H_

#include <cstddef>
#include <string_view>

enum class text_encoding {
  ascii,     // no byte of 0x80 or more: the same in every encoding the program meets
  utf8,      // bytes of 0x80 or more, all of them in valid UTF-8 sequences
  not_utf8,  // bytes of 0x80 or more that are not valid UTF-8: probably Windows-1251
};

// Looks at a text piece by piece (lines, or the whole of a file); a multi-byte character
// never spans two pieces, as no line end can be inside one. The answer is final, and later
// pieces are not looked at, once a piece is not valid UTF-8, or once `enough_to_decide`
// characters were valid UTF-8: Russian text in an 8-bit code page is not valid UTF-8 for
// more than a few letters, so checking the rest of a long text would change nothing.
class text_encoding_watch {
 public:
  static constexpr std::size_t enough_to_decide = 4096;

  void look_at(std::string_view piece);
  text_encoding encoding() const { return encoding_; }
  bool decided() const {
    return encoding_ == text_encoding::not_utf8 || utf8_characters_ >= enough_to_decide;
  }

 private:
  text_encoding encoding_ = text_encoding::ascii;
  std::size_t utf8_characters_ = 0;
};

text_encoding encoding_of(std::string_view text);

// Whether the two files' encodings differ so that no search text with Russian letters can
// match: one in UTF-8 and the other in an 8-bit code page.
bool encodings_differ(text_encoding text, text_encoding list);

#endif  // REPLACE_BY_LIST_TEXT_ENCODING_H_
