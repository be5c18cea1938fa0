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
// rest that Windows-1251 has («», dashes, №), and the arrow (see windows_1251_arrow). Any other
// character fails the build instead of turning into a wrong byte.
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

// Texts converted as windows_1251 converts one, held one after the other and looked up by
// an enumeration: the words for each value of `Index`, in the order of its enumerators.
template <typename Index, std::size_t Count, std::size_t Capacity>
struct windows_1251_text_table {
  char bytes[Capacity]{};
  std::size_t ends[Count]{};

  static constexpr std::size_t size() { return Count; }
  constexpr std::string_view operator[](Index index) const {
    const auto i = static_cast<std::size_t>(index);
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    return {bytes + start, ends[i] - start};
  }
};

// A table of `utf8` literals, one for each value of `Index` from 0 on. Pair it with a
// static_assert that size() is one past the last enumerator, so that a value added to the
// enumeration without its words fails the build.
template <typename Index, std::size_t... N>
consteval windows_1251_text_table<Index, sizeof...(N), (N + ...)> windows_1251_table(
    const char8_t (&... utf8)[N]) {
  windows_1251_text_table<Index, sizeof...(N), (N + ...)> table;
  std::size_t written = 0, count = 0;
  const auto append = [&](std::string_view text) {
    for (const char byte : text) table.bytes[written++] = byte;
    table.ends[count++] = written;
  };
  (append(windows_1251(utf8).view()), ...);
  return table;
}

#endif  // REPLACE_BY_LIST_WINDOWS_1251_H_
