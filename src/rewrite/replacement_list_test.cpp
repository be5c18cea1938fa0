/*
 * Checks which pairs a list gives, first for single lists in a table and then for one object that
 * takes several lists in turn. Both tests go through a helper that hands over the bytes and copies
 * the pairs out.
 */
#include "replacement_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using pairs = std::vector<std::pair<std::string, std::string>>;

// The texts are copied into strings because the views in the list hold only until it takes other
// bytes.
pairs pairs_of(replacement_list& list, const std::string& bytes) {
  list.take_bytes(bytes);
  pairs found;
  for (const replacement_list::pair& pair : list.pairs())
    found.emplace_back(pair.search_text, pair.replacement_text);
  return found;
}

}  // namespace

TEST(replacement_list, reads_triples_of_lines) {
  struct case_row {
    const char* what;
    std::string bytes;
    pairs expected;
  };
  const std::string long_text(100000, 'x');
  // Many rows turn on whether a third line exists: "a\nb\n" ends with its second line and gives
  // nothing, while one byte more completes the triple. In "a\nb\nc\nd\n\n" c is taken as the
  // separator, which leaves d and an empty line, one short of a pair.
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
  for (const case_row& row : rows) {
    replacement_list list;
    EXPECT_EQ(pairs_of(list, row.bytes), row.expected) << row.what;
  }
}

TEST(replacement_list, a_changed_list_is_read_anew) {
  replacement_list list;
  const std::string long_list = std::string(200000, 'x') + "\nlong\n\n";
  EXPECT_EQ(pairs_of(list, "a\nb\n\n"), (pairs{{"a", "b"}}));
  // Equal bytes make take_bytes return early, and the pairs found before must still stand.
  EXPECT_EQ(pairs_of(list, "a\nb\n\n"), (pairs{{"a", "b"}}));
  // The length is the same and one byte differs, so the contents have to be compared.
  EXPECT_EQ(pairs_of(list, "a\nc\n\n"), (pairs{{"a", "c"}}));
  EXPECT_EQ(pairs_of(list, long_list), (pairs{{std::string(200000, 'x'), "long"}}));
  EXPECT_EQ(pairs_of(list, "a\nd\n\n"), (pairs{{"a", "d"}}));
  // An empty list differs from the bytes held, so the old pairs are cleared.
  EXPECT_EQ(pairs_of(list, ""), pairs{});
}
