/*
 * Checks wrapped_text against a table of texts and widths, comparing the whole returned string, so
 * a stray space or line end at a break fails too. Cyrillic rows go through windows_1251 first,
 * because widths count one byte as one character.
 */
#include "wrapped_text.h"

#include <gtest/gtest.h>

#include <string>

#include "windows_1251.h"

TEST(wrapped_text, breaks_lines_at_spaces_and_never_inside_a_word) {
  struct case_row {
    const char* what;
    std::string text;
    std::size_t columns;
    std::string expected;
  };
  // With 10 columns, "one two three four" breaks at the space at index 7, and the remaining "three
  // four" fits exactly. The no-break space literals are split after \xA0 because a hex escape
  // would otherwise swallow the digits that follow.
  const case_row rows[] = {
      {"a line that fits exactly stays one row", "abcde fghi", 10, "abcde fghi"},
      {"a space right after a full row breaks there", "abcde fghi jk", 10, "abcde fghi\njk"},
      {"at the last space that leaves a row short enough", "one two three four", 10,
       "one two\nthree four"},
      {"characters, not UTF-8 bytes, are counted", std::string(windows_1251(u8"кот и пёс спят")), 9,
       std::string(windows_1251(u8"кот и пёс\nспят"))},
      {"a word longer than a row stands whole on its own", "a verylongword b", 5,
       "a\nverylongword\nb"},
      {"even as the line's first word", "verylongword b c", 5, "verylongword\nb c"},
      {"and as its only word", "verylongword", 5, "verylongword"},
      {"line ends are kept, each line broken on its own", "\n\nfirst line here\nsecond", 10,
       "\n\nfirst line\nhere\nsecond"},
      {"a no-break space never breaks",
       "1\xA0"
       "000\xA0"
       "000 lines",
       8,
       "1\xA0"
       "000\xA0"
       "000\nlines"},
      {"the spaces at a break are dropped", "one   two  three", 4, "one\ntwo\nthree"},
      {"an indent is kept", "    indented words", 12, "    indented\nwords"},
      {"and no row is made of it alone", "    verylongword x", 6, "    verylongword\nx"},
      {"spaces at the end of a long line are dropped", "abc def   ", 7, "abc def"},
      {"columns 0: a file or a pipe, as it is", "one two three four", 0, "one two three four"},
      {"nothing", "", 10, ""},
  };
  for (const case_row& row : rows) {
    // EXPECT_EQ lets the remaining rows run after a mismatch, and `what` tells which one failed.
    EXPECT_EQ(wrapped_text(row.text, row.columns), row.expected) << row.what;
  }
}
