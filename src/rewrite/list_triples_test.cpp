/*
 * Checks the reader by turning what it yields into strings that show the line number, the texts
 * and how many lines each triple had. One test reads whole lists, the other goes on from the
 * middle of one.
 */
#include "list_triples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each triple as "line: search | replacement | separator", with as many parts as it has lines.
std::vector<std::string> triples_of(list_triple_reader reader) {
  std::vector<std::string> found;
  for (list_triple triple; reader.next(triple);) {
    std::string each = std::to_string(triple.line_number) + ": " + std::string(triple.search_text);
    // A line that is there but empty still adds its bar, so "1: a | b | " is a complete triple and
    // "4: c | d" one that ended after two lines.
    if (triple.lines >= 2) each += " | " + std::string(triple.replacement_text);
    if (triple.lines == 3) each += " | " + std::string(triple.separator);
    found.push_back(each);
  }
  return found;
}

}  // namespace

TEST(list_triples, numbers_every_triple_by_the_line_of_its_search_text) {
  struct case_row {
    const char* what;
    std::string list;
    std::vector<std::string> expected;
  };
  const case_row rows[] = {
      {"an empty list", "", {}},
      {"pairs", "a\nb\n\nc\nd\n\n", {"1: a | b | ", "4: c | d | "}},
      {"CR LF lines", "a\r\nb\r\n\r\n", {"1: a | b | "}},
      {"a last pair without a separator", "a\nb\n\nc\nd", {"1: a | b | ", "4: c | d"}},
      {"a search line alone", "a\r\n", {"1: a"}},
      {"a separator holding text", "a\nb\nnote\n", {"1: a | b | note"}},
      {"a byte-order mark is not a line",
       "\xEF\xBB\xBF"
       "a\nb\n\n",
       {"1: a | b | "}},
      {"a second byte-order mark is text",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a\nb\n\n",
       {"1: \xEF\xBB\xBF"
        "a | b | "}},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(triples_of(list_triple_reader(row.list)), row.expected) << row.what;
}

TEST(list_triples, reads_on_from_any_line) {
  const std::string list = "a\nb\n\nc\nd\n\n";
  list_triple_reader reader(list);
  list_triple first;
  ASSERT_TRUE(reader.next(first));
  EXPECT_EQ(reader.rest(), "c\nd\n\n");
  // As if an empty line were inserted before line 3: the separator read as a search text.
  const std::string_view from_separator = std::string_view(list).substr(4);
  EXPECT_EQ(triples_of(list_triple_reader::from_line(from_separator, 3)),
            (std::vector<std::string>{"3:  | c | d", "6: "}));
}
