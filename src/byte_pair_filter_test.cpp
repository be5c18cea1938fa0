/*
 * Checks the filter's answers against fixed lines: a text that does occur must never be ruled out,
 * while one that does not may still pass. The first test builds a fresh filter per row; the second
 * shares one across lines to check accumulation and clearing.
 */
#include "byte_pair_filter.h"

#include <gtest/gtest.h>

#include <string>

TEST(byte_pair_filter, rules_out_only_what_cannot_occur) {
  struct case_row {
    std::string line;
    std::string search_text;
    bool may_hold;
  };
  const case_row rows[] = {
      {"concatenate", "cat", true},
      {"concatenate", "dog", false},
      {"concatenate", "ca", true},
      {"concatenate", "ac", false},
      {"concatenate", "c", true},
      {"concatenate", "x", false},
      {"concatenate", "", true},
      // First and last pairs both there, the text itself not: a search decides.
      {"cat nap", "canap", true},
      {"", "a", false},
      {std::string("\xFF\x00\x80", 3), std::string("\x00\x80", 2), true},
      {std::string("\xFF\x00\x80", 3), std::string("\x80\x00", 2), false},
  };
  for (const case_row& row : rows) {
    byte_pair_filter filter;
    filter.remember(row.line);
    EXPECT_EQ(filter.may_hold(row.search_text), row.may_hold)
        << row.line << " / " << row.search_text;
  }
}

TEST(byte_pair_filter, remembers_lines_until_told_to_forget) {
  byte_pair_filter filter;
  filter.remember("dog");
  filter.remember("cow");
  EXPECT_TRUE(filter.may_hold("dog"));
  EXPECT_TRUE(filter.may_hold("cow"));
  filter.forget_all();
  EXPECT_FALSE(filter.may_hold("dog"));
  // A single byte has its own bit, so clearing must reach past the pairs' part of the table too.
  EXPECT_FALSE(filter.may_hold("o"));
}
