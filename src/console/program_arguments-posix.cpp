// POSIX systems: /? is a path like any other, and arguments come in the locale's character set,
// the one the console shows.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "console_code_page_posix.h"
#include "program_arguments.h"

bool slash_question_mark_asks_for_help_here() {
  return false;
}

std::string command_line_argument_in_windows_1251(std::string_view argument) {
  const std::string character_set = console_character_set_from_locale();
  // //TRANSLIT turns a character code page 1251 lacks into '?' instead of stopping there.
  iconv_t converter = iconv_open("CP1251//TRANSLIT", character_set.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(argument);
  std::string converted(argument.size() + 16, '\0');
  char* in = const_cast<char*>(argument.data());
  std::size_t in_left = argument.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  // A transliteration may be longer than its character, as " 1/2" for ½.
  const auto make_room = [&] {
    const std::size_t used = converted.size() - out_left;
    converted.resize(converted.size() * 2);
    out = converted.data() + used;
    out_left = converted.size() - used;
  };
  while (in_left > 0) {
    if (iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      make_room();
      continue;
    }
    // A byte that is no character of the locale's set.
    ++in;
    --in_left;
    if (out_left == 0) make_room();
    *out++ = '?';
    --out_left;
  }
  converted.resize(converted.size() - out_left);
  iconv_close(converter);
  return converted;
}
