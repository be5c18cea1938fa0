#include "replacement_pair.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct rewriting_case {
  std::string line;
  std::string search;
  std::string replacement;
  std::string expected;
};

std::string repeated(const std::string& text, std::size_t times) {
  std::string result;
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

const rewriting_case rewriting_cases[] = {
    // The repeated rule: leftmost first, then search again from the start of the line.
    {"aaaa", "aa", "a", "a"},
    {"aab", "ab", "b", "b"},
    {"aaa", "aa", "b", "ba"},
    {"ababcc", "abc", "c", "cc"},
    {"abcabc", "bca", "", "abc"},
    {"xaab", "ab", "b", "xb"},
    {"a-b--c-", "-", "", "abc"},
    {"aabb", "ab", "ba", "bbaa"},
    // Exact bytes: inside words, case-sensitive, nothing where there is no occurrence.
    {"concatenate", "cat", "dog", "condogenate"},
    {"Cat cat CAT", "cat", "dog", "Cat dog CAT"},
    {"hello", "xyz", "q", "hello"},
    {"ab", "abc", "x", "ab"},
    {"", "a", "b", ""},
    {std::string("a\0b\0", 4), std::string("\0", 1), "-", "a-b-"},
    {"Кот и кот", "кот", "пёс", "Кот и пёс"},
    // Pairs whose repetition would never end.
    {"abc", "", "x", "abc"},
    {"кот и котёнок", "кот", "котик", "котик и котикёнок"},
    {"aa", "a", "aa", "aaaa"},
    {"xyx", "x", "xx", "xxyxx"},
    // A pair that grows the line without end reaches the work bound: applied once, left to
    // right, to the line as it was.
    {repeated("a", 20) + "b", "ab", "bbaa", repeated("a", 19) + "bbaa"},
    // Sorting a long line would take too long: the same.
    {repeated("a", 300) + repeated("b", 300), "ab", "ba",
     repeated("a", 299) + "ba" + repeated("b", 299)},
    // Sorting a short line stays within the bound and ends as the repeated rule ends.
    {repeated("a", 40) + repeated("b", 40), "ab", "ba", repeated("b", 40) + repeated("a", 40)},
};

}  // namespace

TEST(apply_replacement_pair, rewrites_as_the_table_says) {
  for (const rewriting_case& row : rewriting_cases) {
    std::string line = row.line;
    apply_replacement_pair(line, row.search, row.replacement);
    EXPECT_EQ(line, row.expected)
        << "line " << row.line.substr(0, 40) << ", " << row.search << " -> " << row.replacement;
  }
}

TEST(apply_replacement_pair, scratch_kept_between_calls_changes_nothing) {
  std::string scratch = "left over from an earlier line";
  for (const rewriting_case& row : rewriting_cases) {
    std::string line = row.line;
    apply_replacement_pair(line, row.search, row.replacement, scratch);
    EXPECT_EQ(line, row.expected) << row.line.substr(0, 40);
  }
}
