// The forms the program's Windows-1251 texts take on Windows, exact to the byte, for any
// code page a system may have: the test machine's own does not matter.
#include "console_code_page-win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "windows_1251.h"

namespace {

constexpr auto replacement = windows_1251(u8"Замена ёЁ ENTER\n");
constexpr auto no_access = windows_1251(u8"\n\nОшибка: нет доступа.");
constexpr auto a_pair = windows_1251(u8"«кот» → «пёс»");
constexpr auto an_arrow = windows_1251(u8"a → b");

constexpr unsigned utf8 = 65001;

// Where a piece handed to the console starts in the text, and how long it is.
struct offered_piece {
  std::size_t start;
  std::size_t length;
  bool operator==(const offered_piece&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const offered_piece& piece) {
    return out << "{" << piece.start << ", " << piece.length << "}";
  }
};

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
      // The arrow between the two texts of a pair, which 1251 lacks.
      {a_pair, L"\u00AB\u043A\u043E\u0442\u00BB \u2192 \u00AB\u043F\u0451\u0441\u00BB"},
  };
  for (const case_row& row : rows) EXPECT_EQ(text_for_console(row.text), row.expected) << row.text;
}

TEST(console_code_page_win32, redirected_output_keeps_an_oem_code_page_only_with_russian_letters) {
  struct case_row {
    const char* what;
    unsigned oem_code_page;
    unsigned expected;
  };
  const case_row rows[] = {
      {"Russian Windows", 866, 866},
      {"an OEM code page of all the Cyrillic alphabets", 855, 855},
      {"Russian Windows with its ANSI code page as the OEM one", 1251, 1251},
      {"a system whose OEM code page is UTF-8", utf8, utf8},
      {"English Windows", 437, utf8},
      {"Western European Windows", 850, utf8},
      {"a Windows code page without Cyrillic", 1252, utf8},
      {"Central European Windows", 852, utf8},
      {"a code page the system does not know", 12345, utf8},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(code_page_for_redirected_output(row.oem_code_page), row.expected) << row.what;
}

TEST(console_code_page_win32, redirected_output_is_all_in_one_code_page_for_a_run) {
  struct case_row {
    const char* what;
    unsigned oem_code_page;
    std::string_view text;
    std::string expected;
  };
  const case_row rows[] = {
      {"Russian Windows", 866, replacement, "\x87\xA0\xAC\xA5\xAD\xA0 \xF1\xF0 ENTER\n"},
      {"Russian Windows", 866, no_access,
       "\n\n\x8E\xE8\xA8\xA1\xAA\xA0: \xAD\xA5\xE2 \xA4\xAE\xE1\xE2\xE3\xAF\xA0."},
      // A warning that quotes list.txt may hold what code page 866 lacks: it is written
      // plainly in 866 too, not in UTF-8 amid the 866 and not as the system's best fit.
      {"guillemets, a dash and a euro sign on Russian Windows", 866,
       "\xAB\xC7\xE0\xEC\xE5\xED\xE0\xBB \x97 \x88 \x96 \x85",
       "\"\x87\xA0\xAC\xA5\xAD\xA0\" - EUR - ..."},
      {"what code page 866 has of the rest of 1251", 866, "\xB9 5, \xAA\xBA", "\xFC 5, \xF2\xF3"},
      {"what has no plain equivalent on Russian Windows", 866, "\x80\xC7", "?\x87"},
      {"the arrow of a pair on Russian Windows", 866, an_arrow, "a -> b"},
      {"the arrow of a pair where the OEM code page is UTF-8", utf8, an_arrow, "a \xE2\x86\x92 b"},
      // Code page 437 has no Cyrillic: every message goes in UTF-8, the plain ASCII ones and
      // those with characters 437 itself has alike.
      {"English Windows", 437, replacement, "Замена ёЁ ENTER\n"},
      {"English Windows", 437, no_access, "\n\nОшибка: нет доступа."},
      {"only ASCII on English Windows", 437, "ENTER\n", "ENTER\n"},
      {"guillemets and a euro sign on English Windows", 437, "\xAB ENTER \xBB \x88", "« ENTER » €"},
      {"Russian Windows with its ANSI code page as the OEM one", 1251,
       "\xAB\xC7\xE0\xEC\xE5\xED\xE0\xBB \x88", "\xAB\xC7\xE0\xEC\xE5\xED\xE0\xBB \x88"},
      {"a system whose OEM code page is UTF-8", utf8, replacement, "Замена ёЁ ENTER\n"},
      {"nothing to write", 866, "", ""},
  };
  for (const case_row& row : rows) {
    const unsigned code_page = code_page_for_redirected_output(row.oem_code_page);
    EXPECT_EQ(text_for_redirected_output(row.text, code_page), row.expected) << row.what;
  }
}

TEST(console_code_page_win32, a_console_gets_pieces_of_at_most_8192_units_and_whole_pairs) {
  const std::wstring pair = L"\U0001F600";
  struct case_row {
    const char* what;
    std::wstring text;
    // How many units the console takes of a piece at most (0: all of it), and the call from
    // which on it refuses (0: none).
    std::size_t taken_at_most;
    std::size_t refusing_call;
    std::vector<offered_piece> expected_pieces;
    std::size_t expected_taken;
  };
  const case_row rows[] = {
      {"a message", L"Замена\r\n", 0, 0, {{0, 8}}, 8},
      {"nothing", L"", 0, 0, {}, 0},
      {"exactly one piece", std::wstring(8192, L'a'), 0, 0, {{0, 8192}}, 8192},
      {"one unit more", std::wstring(8193, L'a'), 0, 0, {{0, 8192}, {8192, 1}}, 8193},
      {"a long text",
       std::wstring(20000, L'a'),
       0,
       0,
       {{0, 8192}, {8192, 8192}, {16384, 3616}},
       20000},
      {"a pair across the limit",
       std::wstring(8191, L'a') + pair + L"b",
       0,
       0,
       {{0, 8191}, {8191, 3}},
       8194},
      {"a pair that ends at the limit",
       std::wstring(8190, L'a') + pair + L"b",
       0,
       0,
       {{0, 8192}, {8192, 1}},
       8193},
      {"a console that takes less than it is given",
       std::wstring(10000, L'a'),
       5000,
       0,
       {{0, 8192}, {5000, 5000}},
       10000},
      {"a console that refuses the second piece",
       std::wstring(20000, L'a'),
       0,
       2,
       {{0, 8192}, {8192, 8192}},
       8192},
      {"a console that refuses at once", L"Замена", 0, 1, {{0, 6}}, 0},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<offered_piece> pieces;
    const std::size_t taken =
        write_in_console_pieces(row.text, [&](std::wstring_view piece) -> std::size_t {
          pieces.push_back(
              {static_cast<std::size_t>(piece.data() - row.text.data()), piece.size()});
          if (row.refusing_call != 0 && pieces.size() >= row.refusing_call) return 0;
          return row.taken_at_most == 0 ? piece.size() : std::min(piece.size(), row.taken_at_most);
        });
    EXPECT_EQ(taken, row.expected_taken);
    EXPECT_EQ(pieces, row.expected_pieces);
  }
}
