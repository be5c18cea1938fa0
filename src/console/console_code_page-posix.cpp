// The console's character set on POSIX systems comes from the locale, and iconv does the
// conversion.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "code_pages.h"
#include "console_code_page.h"
#include "console_code_page_posix.h"

namespace {

// The C and POSIX locales name plain ASCII, which cannot show Cyrillic at all; a
// terminal started that way almost always shows UTF-8.
bool names_plain_ascii(std::string_view character_set) {
  return character_set == "ANSI_X3.4-1968" || character_set == "ASCII" ||
         character_set == "US-ASCII" || character_set.empty();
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

namespace {

std::string converted_by_iconv(std::string_view windows_1251_text,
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
    // A byte the target cannot show at all: write a question mark and go on.
    ++in;
    --in_left;
    if (out_left == 0) continue;
    *out++ = '?';
    --out_left;
  }
  iconv(converter, nullptr, nullptr, &out, &out_left);
  converted.resize(converted.size() - out_left);
  iconv_close(converter);
  return converted;
}

// The program's arrow (windows_1251_arrow) in `character_set`: → where it has one, -> where not.
std::string arrow_in(const std::string& character_set) {
  iconv_t converter = iconv_open(character_set.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "->";
  char arrow[] = "\xE2\x86\x92";
  char* in = arrow;
  std::size_t in_left = 3;
  char shown[16];
  char* out = shown;
  std::size_t out_left = sizeof shown;
  const bool whole = iconv(converter, &in, &in_left, &out, &out_left) == 0 && in_left == 0;
  iconv_close(converter);
  if (!whole) return "->";
  return std::string(shown, sizeof shown - out_left);
}

}  // namespace

std::string convert_windows_1251_to(std::string_view windows_1251_text,
                                    const std::string& character_set) {
  std::string converted;
  std::string arrow;
  for (std::size_t at = 0;;) {
    const std::size_t next = windows_1251_text.find(windows_1251_arrow, at);
    converted += converted_by_iconv(windows_1251_text.substr(at, next - at), character_set);
    if (next == std::string_view::npos) return converted;
    if (arrow.empty()) arrow = arrow_in(character_set);
    converted += arrow;
    at = next + 1;
  }
}

void write_to_console(std::FILE* stream, std::string_view windows_1251_text) {
  const std::string converted =
      convert_windows_1251_to(windows_1251_text, console_character_set_from_locale());
  std::fwrite(converted.data(), 1, converted.size(), stream);
}
