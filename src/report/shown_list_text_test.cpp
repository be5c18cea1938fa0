/*
 * Compares quoted_list_text byte for byte with Windows-1251 strings, first over a table of
 * encodings and awkward characters, then around the limit on shown characters. The table's
 * expected texts are written in UTF-8 and converted by windows_1251, while the second test spells
 * quotes and ellipsis as raw bytes. kept_for_showing is tested through quoted_list_text, since
 * what counts is how a trimmed text shows.
 */
#include "shown_list_text.h"

#include <gtest/gtest.h>

#include <string>

#include "windows_1251.h"

TEST(shown_list_text, shows_real_letters_quoted_apart_and_controls_as_escapes) {
  struct case_row {
    const char* what;
    std::string text;
    text_encoding encoding;
    std::string expected;
  };
  // The first four rows spell one word in four encodings and expect the same answer. A doubled
  // backslash in an expected text is the single one shown, so \\x1B there is four visible
  // characters, not a control byte.
  const case_row rows[] = {
      {"Russian in UTF-8", "кот", text_encoding::utf8, std::string(windows_1251(u8"«кот»"))},
      {"Russian in Windows-1251", "\xEA\xEE\xF2", text_encoding::windows_1251,
       std::string(windows_1251(u8"«кот»"))},
      {"Russian in DOS 866", "\xAA\xAE\xE2", text_encoding::dos_866,
       std::string(windows_1251(u8"«кот»"))},
      {"Russian in KOI8-R", "\xCB\xCF\xD4", text_encoding::koi8_r,
       std::string(windows_1251(u8"«кот»"))},
      {"an empty text", "", text_encoding::utf8, std::string(windows_1251(u8"«»"))},
      {"a quote", "\"", text_encoding::ascii, std::string(windows_1251(u8"«\"»"))},
      {"guillemets of its own", "«кот»", text_encoding::utf8,
       std::string(windows_1251(u8"„«кот»“"))},
      {"what Windows-1251 has, from UTF-8", "— № \xC2\xA0ї…", text_encoding::utf8,
       std::string(windows_1251(u8"«— № \u00A0ї…»"))},
      {"what it has not", "🦔 ☺", text_encoding::utf8, std::string(windows_1251(u8"«? ?»"))},
      {"terminal controls", "x\x1B[2J\x1B[H\x1B[31m OK", text_encoding::ascii,
       std::string(windows_1251(u8"«x\\x1B[2J\\x1B[H\\x1B[31m OK»"))},
      {"a tab, a carriage return and DEL", "a\tb\rc\x7F", text_encoding::windows_1251,
       std::string(windows_1251(u8"«a\\x09b\\x0Dc\\x7F»"))},
      {"bytes that are not UTF-8", "ж\xFF", text_encoding::utf8,
       std::string(windows_1251(u8"«ж\\xFF»"))},
      {"the byte Windows-1251 has no character for", "\x98", text_encoding::one_byte,
       std::string(windows_1251(u8"«\\x98»"))},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(quoted_list_text(row.text, row.encoding), row.expected) << row.what;
}

TEST(shown_list_text, long_texts_are_cut_at_sixty_characters) {
  const std::string sixty(60, 'x');
  // Sixty is the limit itself: the text shows whole, without an ellipsis.
  EXPECT_EQ(quoted_list_text(sixty, text_encoding::ascii), "\xAB" + sixty + "\xBB");
  const std::string megabyte(1 << 20, 'x');
  EXPECT_EQ(quoted_list_text(megabyte, text_encoding::ascii), "\xAB" + sixty + "\x85\xBB");
  // Kept for showing, a megabyte of Russian UTF-8 shows as cut just the same.
  std::string russian;
  while (russian.size() < (1 << 20)) russian += "ж";
  // Each ж takes two bytes, so the 256 bytes kept hold 128 of them, still more than are shown.
  EXPECT_EQ(quoted_list_text(kept_for_showing(russian), text_encoding::utf8),
            "\xAB" + std::string(60, '\xE6') + "\x85\xBB");
  // An escape counts as the four characters it shows.
  EXPECT_EQ(quoted_list_text(std::string(58, 'x') + "\x1B", text_encoding::ascii),
            "\xAB" + std::string(58, 'x') + "\x85\xBB");
  std::string controls;
  for (int i = 0; i < 1000; ++i) controls += "\x1B";
  // Fifteen escapes of four characters fill the sixty; two quotes and the ellipsis make 63 bytes.
  EXPECT_EQ(quoted_list_text(kept_for_showing(controls), text_encoding::ascii).size(), 63u);
}
