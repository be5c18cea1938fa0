/*
 * Puts list bytes into temporary files and compares the pairs handed to a callback with the
 * expected ones. The first two tests go through pairs_of, which also expects a zero result from
 * each reading; the last calls for_each_pair directly to see a reading fail. Lists are reused
 * between readings, so pairs left over from an earlier one would show up.
 */
#include "replacement_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using pairs = std::vector<std::pair<std::string, std::string>>;

// Rewound so that reading starts at the first byte. The caller closes the file, which also removes
// it.
std::FILE* file_holding(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

pairs pairs_of(replacement_list& list, const std::string& bytes) {
  std::FILE* file = file_holding(bytes);
  pairs found;
  EXPECT_EQ(list.for_each_pair(file,
                               [&](std::string_view search, std::string_view replacement) {
                                 // Copied into strings, so that the result does not depend on how
                                 // long the views stay valid.
                                 found.emplace_back(search, replacement);
                               }),
            0);
  std::fclose(file);
  return found;
}

}  // namespace

// The same cases for a list read in one go and for one streamed triple by triple.
TEST(replacement_list, reads_triples_of_lines_read_whole_or_streamed) {
  struct case_row {
    const char* what;
    std::string bytes;
    pairs expected;
  };
  const std::string long_text(100000, 'x');
  const case_row rows[] = {
      {"an empty list", "", {}},
      {"a missing separator", "a\nb", {}},
      {"a replacement line that ends the file", "a\nb\n", {}},
      {"an empty third line", "a\nb\n\n", {{"a", "b"}}},
      {"a third line without a line end", "a\nb\nx", {{"a", "b"}}},
      {"a separator holding text", "a\nb\nignored\nc\nd\n\n", {{"a", "b"}, {"c", "d"}}},
      {"a missing separator shifts the rest", "a\nb\nc\nd\n\n", {{"a", "b"}}},
      {"two empty lines between pairs", "a\nb\n\n\nc\nd\n\n", {{"a", "b"}, {"", "c"}}},
      {"CR LF lines", "a\r\nb\r\n\r\nc\r\n\r\n\r\n", {{"a", "b"}, {"c", ""}}},
      {"a lone CR as the last separator", "a\r\nb\r\n\r", {{"a", "b"}}},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "a\nb\n\n",
       {{"a", "b"}}},
      {"a byte-order mark later on is text",
       "a\nb\n\n\xEF\xBB\xBF\nc\n\n",
       {{"a", "b"}, {"\xEF\xBB\xBF", "c"}}},
      {"texts longer than a block",
       long_text + "\n" + long_text + "y\n\n",
       {{long_text, long_text + "y"}}},
  };
  // With a limit of 16, the five bytes of "a\nb\n\n" fall under it and the row of long texts far
  // above it; 0 leaves only the empty list within the limit.
  for (const std::size_t small_list_limit :
       {std::size_t{0}, std::size_t{16}, replacement_list::default_small_list_limit}) {
    replacement_list list(small_list_limit);
    for (const case_row& row : rows)
      EXPECT_EQ(pairs_of(list, row.bytes), row.expected)
          << row.what << ", lists up to " << small_list_limit << " bytes read whole";
  }
}

// The second reading repeats the same bytes and must give the same pairs. The third differs in one
// byte but not in length, so comparing sizes alone would miss it. The empty list must leave no
// pairs behind.
TEST(replacement_list, a_changed_list_is_read_anew) {
  replacement_list list;
  EXPECT_EQ(pairs_of(list, "a\nb\n\n"), (pairs{{"a", "b"}}));
  EXPECT_EQ(pairs_of(list, "a\nb\n\n"), (pairs{{"a", "b"}}));
  EXPECT_EQ(pairs_of(list, "a\nc\n\n"), (pairs{{"a", "c"}}));
  EXPECT_EQ(pairs_of(list, ""), pairs{});
}

TEST(replacement_list, a_read_error_is_returned) {
  // On Linux a folder opens for reading but the read itself fails, which gives an error without a
  // damaged disk.
  std::FILE* folder = std::fopen("/", "rb");
  if (folder == nullptr) GTEST_SKIP() << "this system does not open folders as files";
  replacement_list list;
  int calls = 0;
  EXPECT_NE(list.for_each_pair(folder, [&](std::string_view, std::string_view) { ++calls; }), 0);
  EXPECT_EQ(calls, 0);
  std::fclose(folder);
}
