// Compile-time conversion of readable UTF-8 literals into the Windows-1251 bytes the program holds.
#ifndef REPLACE_BY_LIST_WINDOWS_1251_H_
#define REPLACE_BY_LIST_WINDOWS_1251_H_

#include <cstddef>
#include <string_view>

// A Windows-1251 text of at most N - 1 bytes (as many as the UTF-8 literal it came from
// has, without its NUL): the bytes themselves and how many there are.
template <std::size_t N>
struct windows_1251_text {
  char bytes[N]{};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

// Converts a UTF-8 literal made of ASCII and Russian letters (ё and Ё included).
// Any other character fails the build instead of turning into a wrong byte.
template <std::size_t N>
consteval windows_1251_text<N> windows_1251(const char8_t (&utf8)[N]) {
  windows_1251_text<N> text;
  std::size_t i = 0;
  while (i + 1 < N) {
    const unsigned lead = utf8[i];
    if (lead < 0x80) {
      text.bytes[text.size++] = static_cast<char>(lead);
      ++i;
      continue;
    }
    if ((lead & 0xE0) != 0xC0 || i + 2 >= N)
      throw "only ASCII and Russian letters have a Windows-1251 form here";
    const unsigned code_point = ((lead & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
    i += 2;
    unsigned byte;
    if (code_point >= 0x410 && code_point <= 0x44F)
      byte = 0xC0 + (code_point - 0x410);
    else if (code_point == 0x401)
      byte = 0xA8;
    else if (code_point == 0x451)
      byte = 0xB8;
    else
      throw "only ASCII and Russian letters have a Windows-1251 form here";
    text.bytes[text.size++] = static_cast<char>(byte);
  }
  return text;
}

#endif  // REPLACE_BY_LIST_WINDOWS_1251_H_
