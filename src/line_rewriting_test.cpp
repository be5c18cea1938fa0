#include "line_rewriting.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "literal_rewriting.h"

namespace {

using pair_texts = literal_pairs;

std::string list_text(const pair_texts& pairs) {
  std::string text;
  for (const auto& [search, replacement] : pairs) text += search + "\n" + replacement + "\n\n";
  return text;
}

}  // namespace

TEST(line_rewriter, applies_the_pairs_in_list_order) {
  struct case_row {
    const char* what;
    std::string line;
    pair_texts pairs;
    std::string expected;
  };
  const case_row rows[] = {
      {"a later pair continues an earlier one", "cat", {{"cat", "dog"}, {"dog", "cow"}}, "cow"},
      {"an earlier pair does not see a later one's text",
       "cat",
       {{"dog", "cow"}, {"cat", "dog"}},
       "dog"},
      {"a pair matches across the text put in", "xay", {{"a", "b"}, {"xby", "z"}}, "z"},
      {"a pair matches where text was taken out", "xaby", {{"ab", ""}, {"xy", "ok"}}, "ok"},
      {"a key the line never held", "hello", {{"xyz", "q"}, {"ll", "LL"}}, "heLLo"},
      {"single bytes", "abc", {{"b", "x"}, {"x", "yy"}, {"y", "z"}}, "azzc"},
      {"an empty search text never applies", "abc", {{"", "x"}, {"c", ""}}, "ab"},
      {"the same key for several pairs", "abcabd", {{"abd", "1"}, {"abc", "2"}, {"ab", "3"}}, "21"},
  };
  line_rewriter rewriter;
  for (const case_row& row : rows) {
    replacement_list list;
    list.take_bytes(list_text(row.pairs));
    std::string line = row.line;
    rewriter.rewrite(line, list);
    EXPECT_EQ(line, row.expected) << row.what;
    EXPECT_EQ(line, literally_rewritten_by_list(row.line, row.pairs)) << row.what;
  }
}

// Lists of up to hundreds of pairs over a small alphabet, on lines full of occurrences: the
// index must never leave out a pair that the line, as the pairs before it left it, holds.
TEST(line_rewriter, agrees_with_the_literal_rule_pair_by_pair_on_generated_lists) {
  std::mt19937 random(20261215);
  const std::string alphabet = "abc ";
  const auto text_of_length = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  line_rewriter rewriter;
  for (int round = 0; round < 400; ++round) {
    pair_texts pairs;
    const std::size_t pair_count = 1 + random() % (round % 4 == 0 ? 300 : 20);
    for (std::size_t i = 0; i < pair_count; ++i)
      pairs.emplace_back(text_of_length(random() % 4), text_of_length(random() % 4));
    replacement_list list;
    list.take_bytes(list_text(pairs));
    ASSERT_EQ(literally_parsed_list(list_text(pairs)), pairs);
    for (int line_round = 0; line_round < 5; ++line_round) {
      const std::string line = text_of_length(random() % 40);
      std::string rewritten = line;
      rewriter.rewrite(rewritten, list);
      ASSERT_EQ(rewritten, literally_rewritten_by_list(line, pairs))
          << "line \"" << line << "\", list:\n"
          << list_text(pairs);
    }
  }
}

// Replacements of bytes that no search text holds make no text, so the line is written anew
// once for all pairs; where only some pairs are such, the line falls back to pair by pair
// at the first text whose pair may make one. Both must come to the literal rule's line, and
// the one pass to its count for each pair.
TEST(line_rewriter, pairs_that_can_make_no_text_agree_with_the_literal_rule_in_one_pass) {
  std::mt19937 random(20261216);
  const auto text_of = [&](const std::string& alphabet, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  line_rewriter rewriter;
  for (int round = 0; round < 600; ++round) {
    const bool every_pair_makes_no_text = round % 2 == 0;
    pair_texts pairs;
    const std::size_t pair_count = 1 + random() % 30;
    for (std::size_t i = 0; i < pair_count; ++i) {
      const bool makes_no_text = every_pair_makes_no_text || random() % 4 != 0;
      pairs.emplace_back(text_of("ab ", 1 + random() % 3),
                         text_of(makes_no_text ? "XY" : "ab", 1 + random() % 3));
    }
    replacement_list list;
    list.take_bytes(list_text(pairs));
    for (int line_round = 0; line_round < 5; ++line_round) {
      const std::string line = text_of("ab ", random() % 60);
      std::string rewritten = line;
      std::vector<std::size_t> counts(pairs.size());
      const line_rewriting done = rewriter.rewrite(rewritten, list, counts);
      std::string literal = line;
      std::vector<std::size_t> literal_counts;
      for (const auto& [search, replacement] : pairs) {
        const std::string before = literal;
        literal = literally_rewritten(literal, search, replacement);
        std::size_t count = 0;
        for (std::size_t at = before.find(search); at != std::string::npos;
             at = before.find(search, at + search.size()))
          ++count;
        literal_counts.push_back(count);
      }
      ASSERT_EQ(rewritten, literal) << "line \"" << line << "\", list:\n" << list_text(pairs);
      EXPECT_EQ(done.changed, rewritten != line);
      if (every_pair_makes_no_text) {
        ASSERT_EQ(counts, literal_counts) << "line \"" << line << "\", list:\n"
                                          << list_text(pairs);
      }
    }
  }
  // Nested texts on a run of one letter: more occurrences than the line has bytes, which the
  // one pass leaves to the pairs one by one.
  const pair_texts nested = {{"aa", "X"}, {"a", "Y"}, {"aaa", "Z"}};
  replacement_list list;
  list.take_bytes(list_text(nested));
  std::string rewritten(3001, 'a');
  std::vector<std::size_t> counts(nested.size());
  const line_rewriting done = rewriter.rewrite(rewritten, list, counts);
  EXPECT_EQ(rewritten, std::string(1500, 'X') + "Y");
  EXPECT_EQ(counts, (std::vector<std::size_t>{1500, 1, 0}));
  EXPECT_EQ(done.replacements, 1501u);
  EXPECT_TRUE(done.changed);
}
