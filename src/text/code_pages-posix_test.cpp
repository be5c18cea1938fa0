// The tables of code_pages.h byte by byte against the system's own conversions (iconv).
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "code_pages.h"

namespace {

// What iconv makes of `byte` in `character_set`, as a code point; 0 when it has none.
char32_t character_by_iconv(unsigned char byte, const char* character_set) {
  iconv_t converter = iconv_open("UTF-32LE", character_set);
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << character_set;
  char in_bytes[1] = {static_cast<char>(byte)};
  unsigned char out_bytes[8] = {};
  char* in = in_bytes;
  char* out = reinterpret_cast<char*>(out_bytes);
  std::size_t in_left = 1, out_left = sizeof out_bytes;
  const bool converted =
      iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  if (!converted || out_left != 4) return 0;
  return out_bytes[0] | out_bytes[1] << 8 | out_bytes[2] << 16 | char32_t{out_bytes[3]} << 24;
}

}  // namespace

TEST(code_pages_posix, every_byte_is_what_iconv_says) {
  struct case_row {
    code_page page;
    const char* character_set;
  };
  for (const case_row row :
       {case_row{code_page::windows_1251, "CP1251"}, case_row{code_page::dos_866, "CP866"},
        case_row{code_page::koi8_r, "KOI8-R"}}) {
    for (unsigned byte = 0; byte < 0x100; ++byte)
      EXPECT_EQ(character_in(row.page, static_cast<unsigned char>(byte)),
                character_by_iconv(static_cast<unsigned char>(byte), row.character_set))
          << row.character_set << " byte " << byte;
  }
}
