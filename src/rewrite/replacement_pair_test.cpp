#include "replacement_pair.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "literal_rewriting.h"

namespace {

struct rewriting_case {
  std::string line;
  std::string search;
  std::string replacement;
  std::string expected;
  // The rule could not be followed to its end: each occurrence was replaced once.
  bool each_occurrence_once = false;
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
    {"кот и котёнок", "кот", "котик", "котик и котикёнок", true},
    {"aa", "a", "aa", "aaaa", true},
    {"xyx", "x", "xx", "xxyxx", true},
    // A pair that grows the line without end reaches the work bound: applied once, left to
    // right, to the line as it was.
    {repeated("a", 20) + "b", "ab", "bbaa", repeated("a", 19) + "bbaa", true},
    // Sorting a long line would take too long: the same.
    {repeated("a", 300) + repeated("b", 300), "ab", "ba",
     repeated("a", 299) + "ba" + repeated("b", 299), true},
    // Sorting a short line stays within the bound and ends as the repeated rule ends.
    {repeated("a", 40) + repeated("b", 40), "ab", "ba", repeated("b", 40) + repeated("a", 40)},
    // 100 a and 175 b take 17,500 swaps of 4 bytes each: 70,000, exactly the bound
    // 16 x (275 + 2 + 2) + 65,536. Landing on the bound is within it; one a more is past it.
    {repeated("a", 100) + repeated("b", 175), "ab", "ba", repeated("b", 175) + repeated("a", 100)},
    {repeated("a", 101) + repeated("b", 175), "ab", "ba",
     repeated("a", 100) + "ba" + repeated("b", 174), true},
    // A pair that cannot make its text, past the bound on a long line: the one pass is the
    // rule's own result.
    {repeated("a", (1 << 20) + 1), "a", repeated("b", 20),
     repeated(repeated("b", 20), (1 << 20) + 1)},
};

}  // namespace

TEST(apply_replacement_pair, rewrites_as_the_table_says) {
  for (const rewriting_case& row : rewriting_cases) {
    std::string line = row.line;
    rewriting_scratch scratch;
    const pair_rewriting done = apply_replacement_pair(line, row.search, row.replacement, scratch);
    EXPECT_EQ(line, row.expected) << "line " << row.line.substr(0, 40) << ", " << row.search
                                  << " -> " << row.replacement;
    EXPECT_EQ(done.each_occurrence_once, row.each_occurrence_once)
        << "line " << row.line.substr(0, 40) << ", " << row.search << " -> " << row.replacement;
  }
}

TEST(apply_replacement_pair, a_line_grown_past_its_bound_or_a_stop_ends_the_rewriting) {
  // Every way a pair grows a line: each occurrence once (a replacement holding its text),
  // the repeated rule, the one pass into a second buffer and the gap buffer of a long line.
  const struct {
    const char* what;
    std::string line;
    std::string search;
    std::string replacement;
  } growing[] = {
      {"each once", repeated("a", 1000), "a", "aa"},
      {"repeated, growing and ending", repeated("b", 1000) + "a", "ba", "acb"},
      {"one pass", repeated("a", 1000), "a", "bb"},
      {"gap buffer of a long line", repeated("a", (1 << 20) + 1), "a", "bb"},
  };
  for (const auto& row : growing) {
    rewriting_scratch scratch;
    std::string line = row.line;
    scratch.bound_the_line(row.line.size() + 998, nullptr);
    EXPECT_THROW(apply_replacement_pair(line, row.search, row.replacement, scratch), line_too_long)
        << row.what;
    // A bound the result reaches, and no more, is within it.
    std::string whole = row.line;
    const std::size_t grown = apply_replacement_pair(whole, row.search, row.replacement);
    line = row.line;
    scratch.bound_the_line(whole.size(), nullptr);
    EXPECT_EQ(apply_replacement_pair(line, row.search, row.replacement, scratch).replacements,
              grown)
        << row.what;
    EXPECT_EQ(line, whole) << row.what;
  }

  // A stop is asked once a megabyte of work is done, and ends the rewriting; short work is not
  // interrupted.
  std::size_t asked = 0;
  const std::function<bool()> stop = [&] { return ++asked > 0; };
  rewriting_scratch scratch;
  scratch.bound_the_line(std::size_t{1} << 30, &stop);
  std::string short_line = repeated("ab", 1000);
  apply_replacement_pair(short_line, "ab", "ba", scratch);
  EXPECT_EQ(asked, 0u);
  for (const auto& row : growing) {
    std::string line;
    while (line.size() < (std::size_t{3} << 20)) line += row.line;
    scratch.bound_the_line(std::size_t{1} << 30, &stop);
    EXPECT_THROW(apply_replacement_pair(line, row.search, row.replacement, scratch),
                 rewriting_stopped)
        << row.what;
  }
}

TEST(apply_replacement_pair, scratch_kept_between_calls_changes_nothing) {
  rewriting_scratch scratch;
  std::string earlier_line = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
  apply_replacement_pair(earlier_line, "xx", "y", scratch);
  for (const rewriting_case& row : rewriting_cases) {
    std::string line = row.line;
    apply_replacement_pair(line, row.search, row.replacement, scratch);
    EXPECT_EQ(line, row.expected) << row.line.substr(0, 40);
  }
}

// Small alphabets make occurrences overlap, chain and reappear across the spot of a
// replacement, which is where a rescan that resumes too late or too early goes wrong.
TEST(apply_replacement_pair, agrees_with_the_literal_rule_on_generated_cases) {
  std::mt19937 random(20261215);
  rewriting_scratch scratch;
  const std::string alphabets[] = {"ab", "abc", std::string("a\r\0", 3), "xyz"};
  auto random_text = [&](const std::string& alphabet, std::size_t max_length) {
    std::string text(random() % (max_length + 1), ' ');
    for (char& byte : text) byte = alphabet[random() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 30000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    const std::string line = random_text(alphabet, round % 10 == 0 ? 400 : 24);
    const std::string search = random_text(alphabet, 4);
    const std::string replacement = random_text(alphabet, 5);
    std::string fast = line;
    const pair_rewriting done = apply_replacement_pair(fast, search, replacement, scratch);
    ASSERT_EQ(fast, literally_rewritten(line, search, replacement))
        << "line \"" << line << "\", \"" << search << "\" -> \"" << replacement << "\"";
    if (done.replacements == 0) continue;
    // Outside the change it reports, the line is as it was, counted from either end.
    const std::size_t begin = done.change_begin;
    const std::size_t end = done.change_end;
    ASSERT_LE(begin, end);
    ASSERT_LE(end, fast.size());
    ASSERT_LE(fast.size() - end, line.size() - begin);
    EXPECT_EQ(fast.substr(0, begin), line.substr(0, begin)) << line << " / " << search;
    EXPECT_EQ(fast.substr(end), line.substr(line.size() - (fast.size() - end)))
        << line << " / " << search << " -> " << replacement;
  }
}

// Whether a replacement can make its search text decides between the repeated rule and one
// pass; a wrong "cannot" changes lines, so each way of making one is here.
TEST(replacement_may_make, sees_every_way_a_replacement_makes_a_text) {
  struct case_row {
    const char* what;
    std::string replacement;
    std::string text;
    bool may_make;
  };
  const case_row rows[] = {
      {"unrelated bytes", "dog", "cat", false},
      {"the text inside the replacement", "xcaty", "cat", true},
      {"the text reaching into the replacement's start", "tx", "cat", true},
      {"the text reaching out of the replacement's end", "xc", "cat", true},
      {"the text around the whole replacement", "a", "cat", true},
      {"bytes of the text only where it cannot reach them", "cxt", "cat", false},
      {"an empty replacement joins its sides", "", "cat", true},
      {"an empty text is never looked for", "cat", "", false},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(replacement_may_make(row.replacement, row.text), row.may_make) << row.what;
}
