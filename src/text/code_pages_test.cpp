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
      char sequence[3];
      const std::size_t length = utf8_sequence_of(character, sequence);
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
    if (byte == 0x98) {
      EXPECT_EQ(character, 0u);
      continue;
    }
    EXPECT_EQ(windows_1251_byte_of(character), static_cast<int>(byte)) << byte;
  }
  EXPECT_EQ(windows_1251_byte_of(U'☺'), -1);
  EXPECT_EQ(windows_1251_byte_of(U'╕'), -1);
}

TEST(code_pages, the_program_s_literals_are_converted_by_the_table) {
  constexpr auto text = windows_1251(u8"«Ёж» — №1… ё");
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
