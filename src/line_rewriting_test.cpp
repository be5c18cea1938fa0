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
