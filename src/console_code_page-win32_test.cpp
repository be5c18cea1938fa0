// The forms the program's Windows-1251 texts take on Windows, exact to the byte, for any
// code page a system may have: the test machine's own does not matter.
#include "console_code_page-win32.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "windows_1251.h"

namespace {

constexpr auto replacement = windows_1251(u8"Замена ёЁ ENTER\n");
constexpr auto no_access = windows_1251(u8"\n\nОшибка: нет доступа.");

}  // namespace

TEST(console_code_page_win32, a_console_gets_utf16_with_every_line_end_as_cr_lf) {
  struct case_row {
    std::string_view text;
    std::wstring expected;
  };
  const case_row rows[] = {
      {replacement, L"Замена ёЁ ENTER\r\n"},
      {no_access, L"\r\n\r\nОшибка: нет доступа."},
      {"", L""},
      // Whatever else code page 1251 holds reaches a console as it is.
      {"\xAB\x88\xBB", L"\u00AB\u20AC\u00BB"},
  };
  for (const case_row& row : rows) EXPECT_EQ(text_for_console(row.text), row.expected) << row.text;
}

TEST(console_code_page_win32, redirected_output_is_in_the_oem_code_page_or_else_in_utf8) {
  struct case_row {
    const char* what;
    std::string_view text;
    unsigned code_page;
    std::string expected;
  };
  const case_row rows[] = {
      {"Russian Windows", replacement, 866, "\x87\xA0\xAC\xA5\xAD\xA0 \xF1\xF0 ENTER\n"},
      {"Russian Windows", no_access, 866,
       "\n\n\x8E\xE8\xA8\xA1\xAA\xA0: \xAD\xA5\xE2 \xA4\xAE\xE1\xE2\xE3\xAF\xA0."},
      // Code page 437 has no Cyrillic: the whole text goes in UTF-8, not in question marks.
      {"English Windows", replacement, 437, "Замена ёЁ ENTER\n"},
      {"English Windows", no_access, 437, "\n\nОшибка: нет доступа."},
      {"a system whose OEM code page is UTF-8", replacement, 65001, "Замена ёЁ ENTER\n"},
      {"nothing to write", "", 866, ""},
      // The program writes only ASCII and Russian letters; what becomes of the rest of code
      // page 1251 is the system's conversion's. Wine's, where these tests run, writes « and »
      // as < and > in 866, the nearest it has, but has nothing near €: the text goes in UTF-8.
      {"guillemets on Russian Windows", "\xAB\xC7\xE0\xEC\xE5\xED\xE0\xBB", 866,
       "<\x87\xA0\xAC\xA5\xAD\xA0>"},
      {"a euro sign on Russian Windows", "\xC7\xE0\xEC\xE5\xED\xE0 \x88", 866, "Замена €"},
      {"guillemets on English Windows", "\xAB ENTER \xBB", 437, "\xAE ENTER \xAF"},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(text_for_redirected_output(row.text, row.code_page), row.expected) << row.what;
}
