// The console's character set on POSIX systems comes from the locale, and iconv does the
// conversion; where iconv cannot (no conversion modules, as in a system without them or a
// static build, or none loaded for want of memory or descriptors), the program's own table of
// Windows-1251 gives UTF-8. A message is converted a piece at a time into a buffer of its
// own, so that it is written even when memory has run out.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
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

const char* character_set_of_the_locale() {
  // Done on every call, not once: it is cheap next to a console write, and a test can
  // then change the environment between calls.
  std::setlocale(LC_CTYPE, "");
  const char* character_set = nl_langinfo(CODESET);
  if (character_set == nullptr || names_plain_ascii(character_set)) return "UTF-8";
  return character_set;
}

const iconv_t no_converter = reinterpret_cast<iconv_t>(-1);

// Large enough for a message in a few pieces; a piece always has room for the longest
// sequence one byte may become.
constexpr std::size_t piece_size = 1024;
constexpr std::size_t longest_sequence = 16;

// Hands `take` the UTF-8 of `windows_1251_text`, a piece at a time.
template <typename piece_taker>
void convert_by_the_table(std::string_view windows_1251_text, const piece_taker& take) {
  char piece[piece_size];
  std::size_t used = 0;
  for (const char byte : windows_1251_text) {
    if (used + longest_sequence > piece_size) {
      take(std::string_view(piece, used));
      used = 0;
    }
    const char32_t character =
        character_in(code_page::windows_1251, static_cast<unsigned char>(byte));
    // The program's arrow, in the one byte that stands for nothing; any other such byte as
    // iconv shows it below.
    if (byte == windows_1251_arrow)
      used += utf8_sequence_of(arrow_character, piece + used);
    else if (character == 0 && byte != '\0')
      piece[used++] = '?';
    else
      used += utf8_sequence_of(character, piece + used);
  }
  take(std::string_view(piece, used));
}

// Hands `take` what a console in `character_set` shows of `windows_1251_text`, which holds
// no arrow, a piece at a time.
template <typename piece_taker>
void convert_without_arrows(std::string_view windows_1251_text, const char* character_set,
                            const piece_taker& take) {
  // //TRANSLIT lets a character set without ё or a Russian letter show something close
  // instead of cutting the message short.
  char target[128];
  std::snprintf(target, sizeof target, "%s//TRANSLIT", character_set);
  iconv_t converter = iconv_open(target, "CP1251");
  // A character set iconv does not know: UTF-8, which most terminals show.
  if (converter == no_converter) converter = iconv_open("UTF-8", "CP1251");
  if (converter == no_converter) {
    convert_by_the_table(windows_1251_text, take);
    return;
  }
  char* in = const_cast<char*>(windows_1251_text.data());
  std::size_t in_left = windows_1251_text.size();
  for (bool ended = false; !ended;) {
    char piece[piece_size];
    char* out = piece;
    std::size_t out_left = sizeof piece;
    while (out_left >= longest_sequence) {
      if (in_left == 0) {
        // The end of the text, in whatever state the converter keeps.
        ended = iconv(converter, nullptr, nullptr, &out, &out_left) != static_cast<std::size_t>(-1);
        break;
      }
      if (iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1))
        continue;
      // The piece is full: the next one takes the rest.
      if (errno == E2BIG && out != piece) break;
      // A byte the target cannot show at all: a question mark, and on.
      ++in;
      --in_left;
      *out++ = '?';
      --out_left;
    }
    take(std::string_view(piece, static_cast<std::size_t>(out - piece)));
  }
  iconv_close(converter);
}

bool names_utf8(std::string_view character_set) {
  return character_set == "UTF-8" || character_set == "utf-8" || character_set == "UTF8" ||
         character_set == "utf8";
}

// The program's arrow (windows_1251_arrow) as a console in `character_set` shows it: → where
// the character set has one, -> where not; into `shown`, which has room for 16 bytes.
std::string_view arrow_in(const char* character_set, char* shown) {
  static constexpr std::string_view plain = "->";
  iconv_t converter = iconv_open(character_set, "UTF-8");
  if (converter == no_converter) {
    // No iconv at all: the table's UTF-8 serves a UTF-8 console.
    if (!names_utf8(character_set)) return plain;
    return {shown, utf8_sequence_of(arrow_character, shown)};
  }
  char arrow[] = "\xE2\x86\x92";
  char* in = arrow;
  std::size_t in_left = 3;
  char* out = shown;
  std::size_t out_left = 16;
  const bool whole = iconv(converter, &in, &in_left, &out, &out_left) == 0 && in_left == 0;
  iconv_close(converter);
  if (!whole) return plain;
  return {shown, static_cast<std::size_t>(out - shown)};
}

// Hands `take` what a console in `character_set` shows of `windows_1251_text`, a piece at a
// time: the pieces of one call make the whole text.
template <typename piece_taker>
void convert_in_pieces(std::string_view windows_1251_text, const char* character_set,
                       const piece_taker& take) {
  char arrow[16];
  std::string_view shown_arrow;
  for (std::size_t at = 0;;) {
    const std::size_t next = windows_1251_text.find(windows_1251_arrow, at);
    convert_without_arrows(windows_1251_text.substr(at, next - at), character_set, take);
    if (next == std::string_view::npos) return;
    if (shown_arrow.empty()) shown_arrow = arrow_in(character_set, arrow);
    take(shown_arrow);
    at = next + 1;
  }
}

}  // namespace

std::string console_character_set_from_locale() {
  return character_set_of_the_locale();
}

std::string convert_windows_1251_to(std::string_view windows_1251_text,
                                    const std::string& character_set) {
  std::string converted;
  convert_in_pieces(windows_1251_text, character_set.c_str(),
                    [&](std::string_view piece) { converted += piece; });
  return converted;
}

std::string convert_windows_1251_to_utf8_by_the_table(std::string_view windows_1251_text) {
  std::string converted;
  convert_by_the_table(windows_1251_text, [&](std::string_view piece) { converted += piece; });
  return converted;
}

void write_to_console(std::FILE* stream, std::string_view windows_1251_text) {
  convert_in_pieces(windows_1251_text, character_set_of_the_locale(), [&](std::string_view piece) {
    std::fwrite(piece.data(), 1, piece.size(), stream);
  });
}
