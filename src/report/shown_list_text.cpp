/*
 * Turns a piece of the list, in one of several encodings, into a short quoted Windows-1251 string.
 * quoted_list_text walks the bytes with character_at, which decodes one character and tells how
 * far to step; each becomes a byte, a '?' or an escape until the room for shown characters is
 * spent. kept_for_showing trims a long text beforehand.
 */
#include "shown_list_text.h"

#include "code_pages.h"

namespace {

std::string escaped(unsigned char byte) {
  constexpr char digits[] = "0123456789ABCDEF";
  return {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
}

// One character of the text and the bytes it takes.
struct read_character {
  char32_t code_point;
  std::size_t length;
  bool valid;
};

read_character character_at(std::string_view text, std::size_t i, text_encoding encoding) {
  const auto byte = static_cast<unsigned char>(text[i]);
  switch (encoding) {
    case text_encoding::utf8:
    case text_encoding::undecided: {
      const utf8_character character = utf8_character_at(text, i);
      // A length of 0 means that no UTF-8 character begins here; one byte is still taken, so that
      // the caller's loop moves on.
      if (character.length == 0) return {byte, 1, false};
      return {character.code_point, character.length, true};
    }
    case text_encoding::dos_866:
      return {character_in(code_page::dos_866, byte), 1, true};
    case text_encoding::koi8_r:
      return {character_in(code_page::koi8_r, byte), 1, true};
    case text_encoding::ascii:
    case text_encoding::windows_1251:
    case text_encoding::one_byte:
      break;
  }
  // The program's own code page, for a text whose code page is not known.
  const char32_t character = character_in(code_page::windows_1251, byte);
  // A code point of 0 marks a byte without a character.
  return {character, 1, character != 0};
}

}  // namespace

std::string kept_for_showing(std::string_view text) {
  // 4 * 60 + 16 = 256 bytes. The cut may split a UTF-8 character, but sixty characters take at
  // most 240 bytes, so the broken end is not reached.
  return std::string(text.substr(0, 4 * most_characters_shown + 16));
}

std::string quoted_list_text(std::string_view text, text_encoding encoding) {
  std::string shown;
  std::size_t characters = 0;
  bool cut = false;
  for (std::size_t i = 0; i < text.size();) {
    const read_character character = character_at(text, i, encoding);
    std::string piece;
    if (!character.valid || character.code_point < 0x20 || character.code_point == 0x7F) {
      piece = escaped(static_cast<unsigned char>(text[i]));
    } else {
      const int byte = windows_1251_byte_of(character.code_point);
      piece = byte < 0 ? '?' : static_cast<char>(byte);
    }
    // Tested before adding, so that an escape is not split: after 58 characters, one of four would
    // make 62 and is left out whole.
    if (characters + piece.size() > most_characters_shown) {
      cut = true;
      break;
    }
    shown += piece;
    characters += piece.size();
    i += character.length;
  }
  if (cut) shown += '\x85';  // …
  // «» in Windows-1251, or „“ around a text that holds one of them.
  const bool holds_guillemets = shown.find_first_of("\xAB\xBB") != std::string::npos;
  return (holds_guillemets ? "\x84" : "\xAB") + shown + (holds_guillemets ? "\x93" : "\xBB");
}
