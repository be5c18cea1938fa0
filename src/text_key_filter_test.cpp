/*
 * Shows texts to a text_key_filter and checks which search texts it then rules out, how long it
 * remembers, and which keys it reports as new. No filter is shared between tests. For a search
 * text that is not empty, true means only that its first and last keys were seen, so it is no
 * proof of a match.
 */
#include "text_key_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(text_key_filter, rules_out_only_what_cannot_occur) {
  struct case_row {
    std::string line;
    std::string search_text;
    bool may_hold;
  };
  // Rows with a NUL byte pass the length too, since a std::string made from the bare literal would
  // end at the first NUL.
  const case_row rows[] = {
      {"concatenate", "cat", true},
      {"concatenate", "dog", false},
      {"concatenate", "ca", true},
      {"concatenate", "ac", false},
      {"concatenate", "c", true},
      {"concatenate", "x", false},
      {"concatenate", "", true},
      {"concatenate", "concatenate", true},
      {"concatenate", "catenate", true},
      {"concatenate", "concatenated", false},
      // First and last four bytes both there, the text itself not: a search decides.
      {"conc nate", "concnate", true},
      {"", "a", false},
      {std::string("\xFF\x00\x80", 3), std::string("\x00\x80", 2), true},
      {std::string("\xFF\x00\x80", 3), std::string("\x80\x00", 2), false},
      {"ab", std::string("\0ab", 3), false},
  };
  for (const case_row& row : rows) {
    // A fresh filter for each row keeps the keys of earlier lines from turning an expected false
    // into true.
    text_key_filter filter;
    filter.remember(row.line);
    EXPECT_EQ(filter.may_hold(row.search_text), row.may_hold)
        << row.line << " / " << row.search_text;
  }
}

TEST(text_key_filter, remembers_texts_until_told_to_forget) {
  text_key_filter filter;
  filter.remember("dog");
  filter.remember("cow");
  EXPECT_TRUE(filter.may_hold("dog"));
  EXPECT_TRUE(filter.may_hold("cow"));
  filter.forget_all();
  EXPECT_FALSE(filter.may_hold("dog"));
  // Both texts held the byte o, so its single key must be gone as well as the pairs.
  EXPECT_FALSE(filter.may_hold("o"));
}

TEST(text_key_filter, says_which_keys_a_text_is_the_first_to_hold) {
  text_key_filter filter;
  std::vector<unsigned> newly_held;
  const auto note = [&](unsigned key) { newly_held.push_back(key); };
  const auto pair = [](const char* text) { return pair_key(bytes_of(text)); };
  const auto piece = [](const char* text) { return long_piece_key(bytes_of(text)); };
  const needed_keys all{true, true, true};
  filter.remember("abab", all, note);
  // a, b, ab, ba, abab; the second a, b and ab are not new.
  EXPECT_EQ(newly_held, (std::vector<unsigned>{byte_key('a'), byte_key('b'), pair("ab"), pair("ba"),
                                               piece("abab")}));
  newly_held.clear();
  // Only pieces of four are asked for, so the new byte x and pair xa go unreported, and abab is
  // already held.
  filter.remember("xabab", needed_keys{false, false, true}, note);
  EXPECT_EQ(newly_held, (std::vector<unsigned>{piece("xaba")}));
  filter.forget_all();
  newly_held.clear();
  filter.remember("ab", all, note);
  EXPECT_EQ(newly_held, (std::vector<unsigned>{byte_key('a'), byte_key('b'), pair("ab")}));
}
