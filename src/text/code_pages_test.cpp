/*
 * Checks the conversions between bytes, code points and UTF-8 in two ways: by round trips over
 * whole tables, and by fixed rows that catch an error both directions of a round trip would share.
 * The UTF-8 decoder is held to literal sequences, and two later tests rely on it to read back what
 * the encoder wrote. Letter cases are checked both on chosen characters and on the upper half of
 * each code page. The tests share no state, so they can run in any order.
 */
#include "code_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "windows_1251.h"

TEST(code_pages, utf8_is_read_one_valid_character_at_a_time) {
  struct case_row {
    std::string text;
    char32_t code_point;
    std::size_t length;
  };
  const case_row rows[] = {
      {"a", U'a', 1},
      {"ж", U'ж', 2},
      {"№", U'№', 3},
      {"🦔", U'🦔', 4},
      {"\xD0", 0, 0},  // cut short
      {"\xD0"
       "a",
       0, 0},                      // no continuation byte
      {"\xB8", 0, 0},              // a continuation byte alone
      {"\xC0\xAF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},      // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xFF", 0, 0},
  };
  for (const case_row& row : rows) {
    const utf8_character character = utf8_character_at(std::string_view(row.text), 0);
    EXPECT_EQ(character.length, row.length) << row.text;
    // Length 0 alone marks an invalid sequence, so the code point is compared only for valid rows.
    if (row.length != 0) {
      EXPECT_EQ(character.code_point, row.code_point) << row.text;
    }
  }
}

// Every character of the three tables, written as UTF-8 and read back.
TEST(code_pages, every_character_of_the_tables_is_written_as_the_utf8_it_reads_as) {
  for (const code_page page : {code_page::windows_1251, code_page::dos_866, code_page::koi8_r}) {
    for (unsigned byte = 0; byte < 0x100; ++byte) {
      const char32_t character = character_in(page, static_cast<unsigned char>(byte));
      // Three bytes are enough because table entries are char16_t, below 0x10000. A code point
      // from 0x10000 up would have its fourth byte written past the end.
      char sequence[3];
      const std::size_t length = utf8_sequence_of(character, sequence);
      // The explicit length matters: nothing terminates the buffer, and byte 0 is itself a
      // one-byte sequence.
      const utf8_character read = utf8_character_at(std::string_view(sequence, length), 0);
      EXPECT_EQ(read.length, length) << byte;
      EXPECT_EQ(read.code_point, character) << byte;
    }
  }
  char sequence[3];
  EXPECT_EQ(std::string(sequence, utf8_sequence_of(U'Ё', sequence)), "Ё");
  EXPECT_EQ(std::string(sequence, utf8_sequence_of(U'№', sequence)), "№");
}

TEST(code_pages, every_windows_1251_character_has_its_byte_back) {
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    const char32_t character =
        character_in(code_page::windows_1251, static_cast<unsigned char>(byte));
    // Byte 0x98 cannot make the round trip: its table value is 0, which windows_1251_byte_of turns
    // into byte 0.
    if (byte == 0x98) {
      EXPECT_EQ(character, 0u);
      continue;
    }
    EXPECT_EQ(windows_1251_byte_of(character), static_cast<int>(byte)) << byte;
  }
  EXPECT_EQ(windows_1251_byte_of(U'☺'), -1);
  // ╕ (U+2555) is in the other two tables, at 0xB8 in dos_866 and 0xA6 in koi8_r, so this also
  // shows that only the Windows-1251 table is searched.
  EXPECT_EQ(windows_1251_byte_of(U'╕'), -1);
  // The program's arrow has the byte that stands for nothing, which no file reads as it.
  EXPECT_EQ(windows_1251_byte_of(U'→'), 0x98);
}

TEST(code_pages, the_program_s_literals_are_converted_by_the_table) {
  constexpr auto text = windows_1251(u8"«Ёж» — №1… ё");
  // The expected literal is split after \xB9 because a hex escape takes in every hex digit that
  // follows, and the 1 would become part of it.
  EXPECT_EQ(std::string(text),
            "\xAB\xA8\xE6\xBB \x97 \xB9"
            "1\x85 \xB8");
}

TEST(code_pages, the_same_letter_has_its_own_byte_in_each_code_page) {
  struct case_row {
    code_page page;
    unsigned char byte;
    char32_t character;
  };
  const case_row rows[] = {
      {code_page::windows_1251, 0xEA, U'к'}, {code_page::dos_866, 0xAA, U'к'},
      {code_page::koi8_r, 0xCB, U'к'},       {code_page::windows_1251, 0xA8, U'Ё'},
      {code_page::dos_866, 0xF0, U'Ё'},      {code_page::koi8_r, 0xB3, U'Ё'},
      {code_page::dos_866, 0x41, U'A'},
  };
  for (const case_row& row : rows) EXPECT_EQ(character_in(row.page, row.byte), row.character);
}

// Every letter of each code page has its other case in the same code page, so that a word's
// first letter can be made a capital or a small one without leaving the encoding.
TEST(code_pages, every_letter_of_a_code_page_has_its_other_case_there) {
  struct case_row {
    code_page page;
    // The letters of 0x80 and above: the 66 of Russian, and the rest of Cyrillic the page has.
    std::size_t letters;
  };
  const case_row rows[] = {
      {code_page::windows_1251, 66 + 28},
      {code_page::dos_866, 66 + 6},
      {code_page::koi8_r, 66},
  };
  for (const case_row& row : rows) {
    std::size_t letters = 0;
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
      const char32_t character = character_in(row.page, static_cast<unsigned char>(byte));
      if (!is_letter(character)) continue;
      ++letters;
      // capital_of changes only small letters, so an unchanged result means a capital, or a letter
      // without a pair, and small_of is tried instead. For я, 0x44F gives 0x42F; a letter without
      // a pair stays itself and fails the next check.
      const char32_t other =
          capital_of(character) != character ? capital_of(character) : small_of(character);
      EXPECT_NE(other, character) << byte;
      // byte_in gives -1 when the page lacks the character, which fails this bound too.
      EXPECT_GE(byte_in(row.page, other), 0x80) << byte;
      EXPECT_EQ(small_of(capital_of(character)), small_of(character)) << byte;
    }
    // Without the count, a letter that is_letter missed would be skipped above and go unnoticed.
    EXPECT_EQ(letters, row.letters) << static_cast<int>(row.page);
  }
}

TEST(code_pages, letters_and_their_cases) {
  struct case_row {
    char32_t character;
    bool letter;
    char32_t capital;
    char32_t small;
  };
  const case_row rows[] = {
      {U'a', true, U'A', U'a'},       {U'Z', true, U'Z', U'z'},  {U'ж', true, U'Ж', U'ж'},
      {U'Я', true, U'Я', U'я'},       {U'ё', true, U'Ё', U'ё'},  {U'Ђ', true, U'Ђ', U'ђ'},
      {U'ґ', true, U'Ґ', U'ґ'},       {U'é', true, U'É', U'é'},  {U'ß', true, U'ß', U'ß'},
      {U'λ', true, U'λ', U'λ'},       {U'ә', true, U'ә', U'ә'},  {U'5', false, U'5', U'5'},
      {U'-', false, U'-', U'-'},      {U'«', false, U'«', U'«'}, {U'×', false, U'×', U'×'},
      {U'\u00A0', false, 0xA0, 0xA0}, {U'№', false, U'№', U'№'}, {U'\u0301', false, 0x301, 0x301},
  };
  for (const case_row& row : rows) {
    EXPECT_EQ(is_letter(row.character), row.letter) << static_cast<unsigned>(row.character);
    EXPECT_EQ(capital_of(row.character), row.capital) << static_cast<unsigned>(row.character);
    EXPECT_EQ(small_of(row.character), row.small) << static_cast<unsigned>(row.character);
  }
}

TEST(code_pages, a_code_point_s_utf8_sequence_reads_back_as_it) {
  // Besides ordinary characters, these are the last and first code points on each side of a change
  // in length: 0x7F takes one byte and 0x80 two, 0x7FF two and 0x800 three, 0xFFFF three and
  // 0x10000 four.
  for (const char32_t code_point : {U'a', U'ж', U'№', U'🦔', U'\u007F', U'\u0080', U'\u07FF',
                                    U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    const utf8_sequence sequence = utf8_sequence_of(code_point);
    const utf8_character read = utf8_character_at(sequence.view(), 0);
    EXPECT_EQ(read.code_point, code_point);
    EXPECT_EQ(read.length, sequence.length);
  }
}
