#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "console_code_page.h"
#include "console_code_page_posix.h"
#include "windows_1251.h"

TEST(console_code_page_posix, converts_to_the_named_character_set) {
  struct case_row {
    const char* character_set;
    std::string expected;
  };
  constexpr auto text = windows_1251(u8"Замена ёЁ ENTER\n");
  const case_row rows[] = {
      {"CP866", "\x87\xA0\xAC\xA5\xAD\xA0 \xF1\xF0 ENTER\n"},
      {"KOI8-R", "\xFA\xC1\xCD\xC5\xCE\xC1 \xA3\xB3 ENTER\n"},
      {"UTF-8", "Замена ёЁ ENTER\n"},
      {"CP1251", std::string(text)},
      // A character set iconv does not know: UTF-8, which most terminals show.
      {"NO-SUCH-CHARACTER-SET", "Замена ёЁ ENTER\n"},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(convert_windows_1251_to(text, row.character_set), row.expected) << row.character_set;
}

// The arrow between a pair's texts is the program's own byte: → where the character set has
// one, -> where not.
TEST(console_code_page_posix, the_arrow_of_a_pair_is_shown_as_the_character_set_can) {
  constexpr auto pair = windows_1251(u8"«кот» → «пёс»");
  EXPECT_EQ(convert_windows_1251_to(pair, "UTF-8"), "«кот» → «пёс»");
  // iconv's transliteration shows the guillemets that 866 lacks as << and >>.
  EXPECT_EQ(convert_windows_1251_to(pair, "CP866"), "<<\xAA\xAE\xE2>> -> <<\xAF\xF1\xE1>>");
  EXPECT_EQ(convert_windows_1251_to(pair, "KOI8-R").substr(7, 4), " -> ");
  EXPECT_EQ(convert_windows_1251_to(windows_1251(u8"→→"), "UTF-8"), "→→");
}

// Where iconv cannot convert, the table gives what it would have given, byte for byte; a
// message longer than the pieces it is converted in comes whole.
TEST(console_code_page_posix, the_own_table_gives_what_iconv_gives) {
  std::string every_byte;
  for (int byte = 0; byte < 0x100; ++byte) every_byte += static_cast<char>(byte);
  EXPECT_EQ(convert_windows_1251_to_utf8_by_the_table(every_byte),
            convert_windows_1251_to(every_byte, "UTF-8"));
  std::string long_text;
  for (int i = 0; i < 2000; ++i) long_text += std::string(windows_1251(u8"Ёж № ")) + '\x98';
  EXPECT_EQ(convert_windows_1251_to_utf8_by_the_table(long_text),
            convert_windows_1251_to(long_text, "UTF-8"));
  // The arrow in its byte comes as → either way.
  EXPECT_EQ(convert_windows_1251_to(long_text, "UTF-8").size(), 2000u * 12);
}

TEST(console_code_page_posix, ascii_keeps_what_it_can_show) {
  // What stands for the Cyrillic letter depends on iconv's transliteration, so only the six ASCII
  // characters before it are compared exactly.
  const std::string shown = convert_windows_1251_to(windows_1251(u8"ENTER ж"), "ASCII");
  EXPECT_EQ(shown.substr(0, 6), "ENTER ");
  EXPECT_FALSE(shown.empty());
}

TEST(console_code_page_posix, plain_ascii_locales_mean_utf8) {
  const char* saved = std::getenv("LC_ALL");
  // A later setenv may invalidate the pointer, so the text is copied; the pointer then only tells
  // whether the variable was set.
  const std::string saved_value = saved ? saved : "";
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    EXPECT_EQ(console_character_set_from_locale(), "UTF-8") << locale;
  }
  setenv("LC_ALL", "C.UTF-8", 1);
  std::FILE* written = std::tmpfile();
  write_to_console(written, windows_1251(u8"ёж"));
  std::rewind(written);
  char bytes[8] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, written), 4u);
  EXPECT_STREQ(bytes, "ёж");
  std::fclose(written);
  if (saved)
    setenv("LC_ALL", saved_value.c_str(), 1);
  else
    unsetenv("LC_ALL");
}
