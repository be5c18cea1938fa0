// Text converted between character sets with iconv, for what the tests expect to see.
#ifndef REPLACE_BY_LIST_TESTS_TEXT_CONVERSION_H_
#define REPLACE_BY_LIST_TESTS_TEXT_CONVERSION_H_

#include <iconv.h>

#include <string>

inline std::string converted(std::string text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  std::string result(text.size() * 4 + 4, '\0');
  char* in = text.data();
  std::size_t in_left = text.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  result.resize(result.size() - out_left);
  return result;
}

inline std::string windows_1251_of(const std::string& utf8) {
  return converted(utf8, "UTF-8", "CP1251");
}

#endif  // REPLACE_BY_LIST_TESTS_TEXT_CONVERSION_H_
