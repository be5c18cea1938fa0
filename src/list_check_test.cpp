/*
 * Runs the check over a table of small lists and compares the line numbers it gives with those
 * each row expects, then looks at the texts kept for an unapplied last pair.
 */
#include "list_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(list_check, finds_the_first_of_each_likely_mistake) {
  struct case_row {
    const char* what;
    std::string list;
    // Lines count from 1, and an empty optional means the row expects no such finding.
    std::optional<std::size_t> unapplied_line;
    std::optional<std::size_t> empty_search_line;
    std::optional<std::size_t> separator_with_text;
  };
  const case_row rows[] = {
      {"a correct list", "a\nb\n\nc\nd\n\n", {}, {}, {}},
      {"an empty list", "", {}, {}, {}},
      {"a pair that deletes its text", "a\n\n\n", {}, {}, {}},
      {"an empty triple", "a\nb\n\n\n\n\n", {}, {}, {}},
      {"the last pair without a line end", "a\nb\n\nc\nd", 4, {}, {}},
      {"the last pair with one line end", "a\nb\n\nc\nd\n", 4, {}, {}},
      {"Windows line ends", "a\r\nb\r\n\r\nc\r\nd", 4, {}, {}},
      {"a lone search line at the end", "a\nb\n\nc", {}, {}, {}},
      {"two empty lines between pairs", "a\nb\n\n\nc\nd\n\n", {}, 4, 6},
      {"a missing empty line", "a\nb\nc\nd\n\n", 4, {}, 3},
      {"only the first of each kind", "a\nb\nx\nc\nd\ny\n", {}, {}, 3},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "a\nb\nnote\n",
       {},
       {},
       3},
  };
  for (const case_row& row : rows) {
    const list_findings findings = check_replacement_list(row.list);
    // Only the line number is compared here, as the finding also carries texts.
    EXPECT_EQ(findings.last_pair_unapplied
                  ? std::optional(findings.last_pair_unapplied->line_number)
                  : std::nullopt,
              row.unapplied_line)
        << row.what;
    EXPECT_EQ(findings.empty_search_line, row.empty_search_line) << row.what;
    EXPECT_EQ(findings.separator_with_text, row.separator_with_text) << row.what;
    EXPECT_EQ(findings.any(),
              row.unapplied_line || row.empty_search_line || row.separator_with_text)
        << row.what;
  }
  const list_findings findings = check_replacement_list("кот\r\nтигр");
  // Stops the test before an empty optional would be dereferenced below.
  ASSERT_TRUE(findings.last_pair_unapplied);
  // The "\r" before the line end must not stay in the text.
  EXPECT_EQ(findings.last_pair_unapplied->search_text, "кот");
  EXPECT_EQ(findings.last_pair_unapplied->replacement_text, "тигр");
}
