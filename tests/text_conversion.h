// Text converted between character sets, for what the tests expect to see: with iconv, or on
// Windows, which has none, with the system's own conversions.
#ifndef REPLACE_BY_LIST_TESTS_TEXT_CONVERSION_H_
#define REPLACE_BY_LIST_TESTS_TEXT_CONVERSION_H_

#include <string>

#ifdef _WIN32
#include <windows.h>

// Goes through UTF-16, as Windows has no direct conversion between two code pages.
inline std::string windows_1251_of(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  // One unit per byte is enough: UTF-8 never has fewer bytes than UTF-16 has units.
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size));
  std::string result(wide.size(), '\0');
  result.resize(WideCharToMultiByte(1251, 0, wide.data(), static_cast<int>(wide.size()),
                                    result.data(), static_cast<int>(result.size()), nullptr,
                                    nullptr));
  return result;
}

#else
#include <iconv.h>

// Takes `text` by value because iconv wants a pointer to bytes that are not const.
inline std::string converted(std::string text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  std::string result(text.size() * 4 + 4, '\0');
  char* in = text.data();
  std::size_t in_left = text.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  // Moves both pointers on and counts both sizes down, so `out_left` ends as the unused room.
  iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  // Six Cyrillic letters are 12 bytes of UTF-8: the buffer has 52, CP1251 fills 6, 46 are left,
  // and the result is cut to 6.
  result.resize(result.size() - out_left);
  return result;
}

inline std::string windows_1251_of(const std::string& utf8) {
  return converted(utf8, "UTF-8", "CP1251");
}
#endif

#endif  // REPLACE_BY_LIST_TESTS_TEXT_CONVERSION_H_
