// The tables of code_pages.h byte by byte against the system's own conversions
// (MultiByteToWideChar).
#include <gtest/gtest.h>
#include <windows.h>

#include "code_pages.h"

TEST(code_pages_win32, every_byte_is_what_windows_says) {
  struct case_row {
    code_page page;
    UINT windows_code_page;
  };
  for (const case_row row :
       {case_row{code_page::windows_1251, 1251}, case_row{code_page::dos_866, 866},
        case_row{code_page::koi8_r, 20866}}) {
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
      const char in = static_cast<char>(byte);
      wchar_t out[2] = {};
      const int count =
          MultiByteToWideChar(row.windows_code_page, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
      const char32_t table = character_in(row.page, static_cast<unsigned char>(byte));
      // The one byte that stands for nothing, which Windows may give as the C1 control of
      // the same number.
      if (table == 0) {
        EXPECT_TRUE(count != 1 || out[0] == static_cast<wchar_t>(byte)) << byte;
        continue;
      }
      EXPECT_EQ(count, 1) << row.windows_code_page << " byte " << byte;
      EXPECT_EQ(static_cast<char32_t>(out[0]), table) << row.windows_code_page << " byte " << byte;
    }
  }
}
