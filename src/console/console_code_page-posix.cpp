// The console's character set on POSIX systems comes from the locale, and iconv does the
// conversion.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "console_code_page.h"
#include "console_code_page_posix.h"
#include "windows_1251.h"

namespace {

// The C and POSIX locales name plain ASCII, which cannot show Cyrillic at all; a
// terminal started that way almost always shows UTF-8.
bool names_plain_ascii(std::string_view character_set) {
  return character_set == "ANSI_X3.4-1968" || character_set == "ASCII" ||
         character_set == "US-ASCII" || character_set.empty();
}

// The arrow the messages hold in arrow_in_messages, in `character_set`, or "->" where that
// has none.
std::string arrow_in(const std::string& character_set) {
  iconv_t converter = iconv_open(character_set.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-8", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "->";
  char arrow[] = "\u2192";
  char* in = arrow;
  std::size_t in_left = sizeof arrow - 1;
  char converted[16];
  char* out = converted;
  std::size_t out_left = sizeof converted;
  const bool shown = iconv(converter, &in, &in_left, &out, &out_left) == 0 &&
                     iconv(converter, nullptr, nullptr, &out, &out_left) == 0;
  iconv_close(converter);
  if (!shown) return "->";
  return std::string(converted, sizeof converted - out_left);
}

}  // namespace

std::string console_character_set_from_locale() {
  // Done on every call, not once: it is cheap next to a console write, and a test can
  // then change the environment between calls.
  std::setlocale(LC_CTYPE, "");
  const char* character_set = nl_langinfo(CODESET);
  if (character_set == nullptr || names_plain_ascii(character_set)) return "UTF-8";
  return character_set;
}

std::string convert_windows_1251_to(std::string_view windows_1251_text,
                                    const std::string& character_set) {
  // //TRANSLIT lets a character set without ё or a Russian letter show something close
  // instead of cutting the message short.
  iconv_t converter = iconv_open((character_set + "//TRANSLIT").c_str(), "CP1251");
  if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-8", "CP1251");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(windows_1251_text);

  std::string converted(windows_1251_text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(windows_1251_text.data());
  std::size_t in_left = windows_1251_text.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  while (in_left > 0) {
    if (iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      const std::size_t used = converted.size() - out_left;
      converted.resize(converted.size() * 2);
      out = converted.data() + used;
      out_left = converted.size() - used;
      continue;
    }
    // A byte the target cannot show at all: write a question mark and go on; the arrow,
    // which Windows-1251 lacks, as the arrow.
    const std::string shown = *in == arrow_in_messages ? arrow_in(character_set) : "?";
    ++in;
    --in_left;
    if (out_left < shown.size()) {
      const std::size_t used = converted.size() - out_left;
      converted.resize(converted.size() * 2 + shown.size());
      out = converted.data() + used;
      out_left = converted.size() - used;
    }
    for (const char byte : shown) *out++ = byte;
    out_left -= shown.size();
  }
  iconv(converter, nullptr, nullptr, &out, &out_left);
  converted.resize(converted.size() - out_left);
  iconv_close(converter);
  return converted;
}

void write_to_console(std::FILE* stream, std::string_view windows_1251_text) {
  const std::string converted =
      convert_windows_1251_to(windows_1251_text, console_character_set_from_locale());
  std::fwrite(converted.data(), 1, converted.size(), stream);
}
