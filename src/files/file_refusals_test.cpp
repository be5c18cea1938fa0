/*
 * Checks both refusals on values alone, with no file on disk: each test walks a table of rows,
 * compares whether a refusal came back, and only then looks at its name, operation and cause.
 */
#include "file_refusals.h"

#include <gtest/gtest.h>

#include <string>

TEST(file_refusals, a_list_is_refused_only_past_its_largest_size_and_by_its_given_name) {
  struct case_row {
    std::uint64_t size;
    std::uint64_t largest;
    bool refused;
  };
  const case_row rows[] = {
      {0, 10, false},
      {10, 10, false},
      {11, 10, true},
      {largest_list_searched, largest_list_searched, false},
      {largest_list_searched + 1, largest_list_searched, true},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(std::to_string(row.size) + " bytes of " + std::to_string(row.largest));
    const auto refused = refusal_of_a_list_of(row.size, "pairs", row.largest);
    ASSERT_EQ(refused.has_value(), row.refused);
    if (!refused) continue;
    EXPECT_STREQ(refused->file_name, "pairs");
    EXPECT_EQ(refused->operation, working_file_operation::read);
    EXPECT_EQ(refused->cause, failure_cause::list_too_large);
  }
  // The limit is left out here, so these two lines fail if the default stops being
  // largest_list_searched.
  EXPECT_TRUE(refusal_of_a_list_of(largest_list_searched + 1, "pairs"));
  EXPECT_FALSE(refusal_of_a_list_of(largest_list_searched, "pairs"));
}

TEST(file_refusals, a_text_in_utf16_is_refused_by_its_given_name) {
  struct case_row {
    std::string first_bytes;
    bool refused;
  };
  // The length 10 is the mark's 2 bytes and four units of 2; without it std::string would stop at
  // the first zero byte, after 3 bytes in the first row. The first literal is split because
  // "\xFEc" would read the c as one more hex digit.
  const case_row rows[] = {
      {std::string("\xFF\xFE"
                   "c\0a\0t\0\n\0",
                   10),
       true},
      {std::string("\xFE\xFF"
                   "\0c\0a\0t\0\n",
                   10),
       true},
      {"cat\n", false},
      {"", false},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.first_bytes);
    const auto refused = refusal_of_utf16(row.first_bytes, "the text");
    ASSERT_EQ(refused.has_value(), row.refused);
    if (!refused) continue;
    EXPECT_STREQ(refused->file_name, "the text");
    EXPECT_EQ(refused->operation, working_file_operation::read);
    EXPECT_EQ(refused->cause, failure_cause::utf16);
  }
}
