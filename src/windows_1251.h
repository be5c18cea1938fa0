// Compile-time conversion of readable UTF-8 literals into the Windows-1251 bytes the program holds.
#ifndef REPLACE_BY_LIST_WINDOWS_1251_H_
#define REPLACE_BY_LIST_WINDOWS_1251_H_

#include <cstddef>
#include <string_view>

#include "code_pages.h"

// A Windows-1251 text of at most N - 1 bytes (as many as the UTF-8 literal it came from
// has, without its NUL): the bytes themselves and how many there are.
template <std::size_t N>
struct windows_1251_text {
  char bytes[N]{};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

// Converts a UTF-8 literal by the table of code_pages.h: ASCII, Russian letters and the
// rest that Windows-1251 has («», dashes, №). Any other character fails the build instead
// of turning into a wrong byte.
template <std::size_t N>
consteval windows_1251_text<N> windows_1251(const char8_t (&utf8)[N]) {
  windows_1251_text<N> text;
  const std::u8string_view source(utf8, N - 1);
  for (std::size_t i = 0; i < source.size();) {
    const utf8_character character = utf8_character_at(source, i);
    if (character.length == 0) throw "the literal is not valid UTF-8";
    const int byte = windows_1251_byte_of(character.code_point);
    if (byte < 0) throw "a character that Windows-1251 does not have";
    text.bytes[text.size++] = static_cast<char>(byte);
    i += character.length;
  }
  return text;
}

#endif  // REPLACE_BY_LIST_WINDOWS_1251_H_
