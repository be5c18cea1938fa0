#include "line_rewriting.h"

#include <gtest/gtest.h>

#include <cstddef>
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

// `length` letters of `alphabet`, each drawn by `random`.
std::string random_text(std::mt19937& random, const std::string& alphabet, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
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
      {"texts made inside replacements that no text reaches out of",
       "ab a",
       {{"ab", "[BA]"}, {"a", "[A]"}, {"A", "<a>"}, {"B", "b"}},
       "[b<a>] [<a>]"},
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

// Replacements in brackets, which no search text holds, over texts of small and capital
// letters: each makes texts only inside itself (`a -> [Ab]`, where `A` and `b` are texts), and
// some hold their own (`a -> [a]`), so that the pairs after them rewrite what they put in,
// nested to any depth. The line, the count of each pair and the lines where a pair replaced
// each occurrence once must be the literal rule's, however the line is rewritten.
TEST(line_rewriter, replacements_that_make_texts_inside_themselves_agree_with_the_literal_rule) {
  std::mt19937 random(20270105);
  const auto text_of = [&](const std::string& alphabet, std::size_t length) {
    return random_text(random, alphabet, length);
  };
  line_rewriter rewriter;
  for (int round = 0; round < 800; ++round) {
    pair_texts pairs;
    for (std::size_t i = 1 + random() % 12; i > 0; --i) {
      const std::string search = text_of("abAB", 1 + random() % 2);
      const std::size_t kind = random() % 4;
      pairs.emplace_back(search, kind == 0   ? "[" + search + "]"
                                 : kind == 1 ? "<" + text_of("xy", 1 + random() % 2) + ">"
                                             : "[" + text_of("abAB", random() % 4) + "]");
    }
    replacement_list list;
    list.take_bytes(list_text(pairs));
    for (int line_round = 0; line_round < 4; ++line_round) {
      const std::string line = text_of("abAB ", random() % 50);
      std::string rewritten = line;
      std::vector<pair_tally> tallies(pairs.size());
      const line_rewriting done = rewriter.rewrite(rewritten, list, tallies);
      std::string literal = line;
      std::vector<pair_tally> literal_tallies(pairs.size());
      std::size_t literal_replacements = 0;
      for (std::size_t each = 0; each < pairs.size(); ++each) {
        const auto& [search, replacement] = pairs[each];
        // Each pair here replaces its occurrences left to right, once each: the repeated rule
        // comes to the same where a replacement cannot make its search text.
        std::size_t count = 0;
        for (std::size_t at = literal.find(search); at != std::string::npos;
             at = literal.find(search, at + search.size()))
          ++count;
        literal = literally_rewritten(literal, search, replacement);
        literal_tallies[each] = {count,
                                 count != 0 && replacement.find(search) != std::string::npos};
        literal_replacements += count;
      }
      const std::string where = "line \"" + line + "\", list:\n" + list_text(pairs);
      ASSERT_EQ(rewritten, literal) << where;
      EXPECT_EQ(tallies, literal_tallies) << where;
      EXPECT_EQ(done.replacements, literal_replacements) << where;
      EXPECT_EQ(done.changed, rewritten != line) << where;
    }
  }
}

// Long lines that hold hundreds of the list's texts: the pairs still to come are many, their
// texts are often taken away by earlier pairs (one-letter pairs first), and some replacements
// make texts anew. What the line holds is looked at for them all at once, and the line must
// still come to the literal rule's.
TEST(line_rewriter, agrees_with_the_literal_rule_on_long_lines_holding_many_texts) {
  std::mt19937 random(20270104);
  const auto text_of = [&](const std::string& alphabet, std::size_t length) {
    return random_text(random, alphabet, length);
  };
  line_rewriter rewriter;
  for (int round = 0; round < 24; ++round) {
    pair_texts pairs;
    for (std::size_t i = random() % 4; i > 0; --i)
      pairs.emplace_back(text_of("abcde", 1), text_of("XYab", random() % 3));
    for (std::size_t i = 100 + random() % 300; i > 0; --i)
      pairs.emplace_back(text_of("abcde", 2 + random() % 2),
                         text_of(random() % 4 == 0 ? "abcde" : "XY", random() % 3));
    replacement_list list;
    list.take_bytes(list_text(pairs));
    const std::string line = text_of(round % 3 == 0 ? "abcde" : "abcdeXY ", 1024 + random() % 1500);
    std::string rewritten = line;
    rewriter.rewrite(rewritten, list);
    ASSERT_EQ(rewritten, literally_rewritten_by_list(line, pairs))
        << "round " << round << ", line \"" << line << "\", list:\n"
        << list_text(pairs);
  }
}

// Replacements of bytes that no search text holds make no text, so the line is written anew
// once for all pairs; where only some pairs are such, the line falls back to pair by pair
// at the first text whose pair may make one. Both must come to the literal rule's line, and
// the one pass to its count for each pair.
TEST(line_rewriter, pairs_that_can_make_no_text_agree_with_the_literal_rule_in_one_pass) {
  std::mt19937 random(20261216);
  const auto text_of = [&](const std::string& alphabet, std::size_t length) {
    return random_text(random, alphabet, length);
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
      std::vector<pair_tally> tallies(pairs.size());
      const line_rewriting done = rewriter.rewrite(rewritten, list, tallies);
      std::vector<std::size_t> counts;
      for (const pair_tally& tally : tallies) counts.push_back(tally.replacements);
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
        ASSERT_EQ(counts, literal_counts) << "line \"" << line << "\", list:\n" << list_text(pairs);
      }
    }
  }
  // Nested texts on a run of one letter: more occurrences than the line has bytes, which the
  // one pass leaves to the pairs one by one.
  const pair_texts nested = {{"aa", "X"}, {"a", "Y"}, {"aaa", "Z"}};
  replacement_list list;
  list.take_bytes(list_text(nested));
  std::string rewritten(3001, 'a');
  std::vector<pair_tally> tallies(nested.size());
  const line_rewriting done = rewriter.rewrite(rewritten, list, tallies);
  EXPECT_EQ(rewritten, std::string(1500, 'X') + "Y");
  EXPECT_EQ(tallies, (std::vector<pair_tally>{{1500, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(done.replacements, 1501u);
  EXPECT_TRUE(done.changed);
}

// The one pass settles each run of overlapping occurrences once no occurrence still to come
// can reach it, and keeps only those its pairs replace: however the texts overlap, nest and
// wait on each other, it must come to the line and the counts of the pairs one by one.
TEST(line_rewriter, one_pass_settles_overlapping_occurrences_as_the_pairs_one_by_one_would) {
  const auto expect_as_the_literal_rule = [](line_rewriter& rewriter, const std::string& line,
                                             const pair_texts& pairs, const std::string& what) {
    replacement_list list;
    list.take_bytes(list_text(pairs));
    ASSERT_EQ(literally_parsed_list(list_text(pairs)), pairs);
    std::string rewritten = line;
    std::vector<pair_tally> tallies(pairs.size());
    const line_rewriting done = rewriter.rewrite(rewritten, list, tallies);
    std::string literal = line;
    std::vector<pair_tally> literal_tallies(pairs.size());
    std::size_t literal_replacements = 0;
    for (std::size_t position = 0; position < pairs.size(); ++position) {
      const auto& [search, replacement] = pairs[position];
      // A replacement that holds no byte of any text leaves each occurrence it passes behind.
      for (std::size_t at = literal.find(search); at != std::string::npos;
           at = literal.find(search, at + search.size()))
        ++literal_tallies[position].replacements;
      literal_replacements += literal_tallies[position].replacements;
      literal = literally_rewritten(literal, search, replacement);
    }
    ASSERT_EQ(rewritten, literal) << what << ": line \"" << line << "\", list:\n"
                                  << list_text(pairs);
    ASSERT_EQ(tallies, literal_tallies) << what << ": line \"" << line << "\", list:\n"
                                        << list_text(pairs);
    EXPECT_EQ(done.replacements, literal_replacements) << what;
    EXPECT_EQ(done.changed, rewritten != line) << what;
  };
  line_rewriter rewriter;

  const struct {
    const char* what;
    std::string line;
    pair_texts pairs;
    std::string expected;
  } cases[] = {
      {"a text inside a later pair's text takes its bytes first",
       "abcd",
       {{"bc", "X"}, {"abcd", "Y"}},
       "aXd"},
      {"a text that an earlier pair's overlaps is gone",
       "abc",
       {{"ab", "X"}, {"b", "Y"}, {"bc", "Z"}},
       "Xc"},
      // Each text comes to a pair before the one on its left: the last found decides them all.
      {"a chain settled from its right end",
       "abcde",
       {{"de", "1"}, {"cd", "2"}, {"bc", "3"}, {"ab", "4"}},
       "a31"},
      {"a pair's own occurrences left to right, apart", "aaaaa", {{"aa", "X"}}, "XXa"},
      {"nested texts on a run of one letter",
       "aaaaa",
       {{"aa", "X"}, {"a", "Y"}, {"aaa", "Z"}},
       "XXY"},
      {"a longer text found after a shorter one inside it",
       "xkotenok kot",
       {{"kotenok", "[KOTENOK]"}, {"kot", "[KOT]"}},
       "x[KOTENOK] [KOT]"},
      {"a shorter text that comes first keeps the longer one out",
       "xkotenok kot",
       {{"kot", "[KOT]"}, {"kotenok", "[KOTENOK]"}},
       "x[KOT]enok [KOT]"},
      {"a run joined by a text that begins before the ones found",
       "abcde",
       {{"b", "1"}, {"d", "2"}, {"abcde", "3"}, {"c", "4"}},
       "a142e"},
      // What settles a run at once must not settle one that a text still to come overlaps.
      {"one right after a run, inside a later text that overlaps the run",
       "abcd",
       {{"bcd", "B"}, {"c", "C"}, {"ab", "A"}},
       "aB"},
      {"one after a byte that a text holds, inside a later text that holds that byte",
       "abxcd",
       {{"bxcd", "X"}, {"c", "C"}, {"ab", "A"}},
       "aX"},
      {"one after a byte that no text holds", "ab cd ab", {{"c", "C"}, {"ab", "A"}}, "A Cd A"},
      {"two that overlap, then a third that overlaps them",
       "abc",
       {{"c", "1"}, {"abc", "2"}, {"ab", "3"}, {"b", "4"}},
       "31"},
      {"two that overlap, settled by the next word",
       "kotenok kot kotenok",
       {{"kotenok", "[KOTENOK]"}, {"kot", "[KOT]"}},
       "[KOTENOK] [KOT] [KOTENOK]"},
  };
  for (const auto& each : cases) {
    replacement_list list;
    list.take_bytes(list_text(each.pairs));
    std::string line = each.line;
    rewriter.rewrite(line, list);
    EXPECT_EQ(line, each.expected) << each.what;
    expect_as_the_literal_rule(rewriter, each.line, each.pairs, each.what);
  }

  // Random lists of one shape each: texts of the given bytes and lengths, replacements of bytes
  // no text holds, lines of the given bytes.
  const struct {
    const char* what;
    std::string text_bytes;
    std::size_t longest_text;
    std::size_t most_pairs;
    std::string line_bytes;
    std::size_t longest_line;
  } shapes[] = {
      {"texts overlapping over two letters", "ab", 3, 12, "ab", 40},
      {"nested texts on runs of one letter", "a", 6, 8, "a ", 60},
      {"words within words", "abc", 6, 40, "abc ", 80},
      {"texts longer than the runs, which wait to be settled", "ab", 14, 10, "ab  ", 200},
      {"lines of many runs, near the longest in one pass", "abc", 4, 30, "abc  ", 4096},
  };
  std::mt19937 random(20261217);
  const auto text_of = [&](const std::string& bytes, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += bytes[random() % bytes.size()];
    return text;
  };
  for (const auto& shape : shapes) {
    for (int round = 0; round < 300; ++round) {
      pair_texts pairs;
      const std::size_t pair_count = 1 + random() % shape.most_pairs;
      for (std::size_t i = 0; i < pair_count; ++i)
        pairs.emplace_back(text_of(shape.text_bytes, 1 + random() % shape.longest_text),
                           text_of("XYZ[]", 1 + random() % 3));
      for (int line_round = 0; line_round < (shape.longest_line > 1000 ? 2 : 8); ++line_round)
        expect_as_the_literal_rule(rewriter,
                                   text_of(shape.line_bytes, random() % (shape.longest_line + 1)),
                                   pairs, shape.what);
    }
  }

  // Runs that no text reaching far enough lets settle early, more of them than the one pass
  // holds at once: the settled ones make room.
  const pair_texts waiting = {{"aa", "X"}, {"a", "Y"}, {"aaa", "Z"}, {std::string(100, 'b'), "W"}};
  std::string line;
  while (line.size() < line_rewriter::longest_line_in_one_pass) line += "aaa ";
  expect_as_the_literal_rule(rewriter, line, waiting, "many runs waiting");
}

TEST(line_rewriter, tells_the_pair_that_would_grow_the_line_too_long) {
  const struct {
    const char* what;
    std::string line;
    pair_texts pairs;
    std::size_t longest;
    std::size_t pair_at_fault;
  } rows[] = {
      // Each pair doubles the line: the tenth makes 1024 bytes.
      {"pairs that hold their own text", "a", pair_texts(30, {"a", "aa"}), 1000, 9},
      // The one pass would make 2401 bytes: pair by pair, the last one passes the bound.
      {"pairs that make no text",
       "ab ab x",
       {{"x", "z"}, {"b", std::string(600, 'X')}, {"a", std::string(600, 'Y')}},
       2000,
       2},
  };
  for (const auto& row : rows) {
    replacement_list list;
    list.take_bytes(list_text(row.pairs));
    line_rewriter rewriter(rewriting_bounds{row.longest, {}});
    std::string line = row.line;
    try {
      rewriter.rewrite(line, list);
      ADD_FAILURE() << row.what << ": not too long";
    } catch (const line_too_long& too_long) {
      EXPECT_EQ(too_long.pair_position, row.pair_at_fault) << row.what;
    }
  }
  // A line read longer than the bound may stay as long, and shrink.
  replacement_list list;
  list.take_bytes(list_text({{"a", "b"}, {"bb", "c"}}));
  line_rewriter rewriter(rewriting_bounds{1000, {}});
  std::string line(3000, 'a');
  rewriter.rewrite(line, list);
  EXPECT_EQ(line, std::string(1500, 'c'));
}

TEST(line_rewriter, counts_the_lines_where_a_pair_replaced_each_occurrence_once) {
  replacement_list list;
  list.take_bytes(list_text({{"кот", "котик"}, {"ab", "ba"}, {"x", "y"}}));
  line_rewriter rewriter;
  std::vector<pair_tally> tallies(3);
  for (std::string line : {std::string("кот и кот x"), std::string("ab x"),
                           std::string(300, 'a') + std::string(300, 'b'), std::string("кот")})
    rewriter.rewrite(line, list, tallies);
  // ab -> ba sorts the short line to its end, and passes the work bound on the long one.
  EXPECT_EQ(tallies, (std::vector<pair_tally>{{3, 2}, {2, 1}, {2, 0}}));
}

TEST(line_rewriter, a_stop_ends_a_long_rewriting_between_pairs_and_within_one) {
  const struct {
    const char* what;
    std::string line;
    pair_texts pairs;
  } rows[] = {
      {"many pairs, each a little work", "a", pair_texts(30, {"a", "aa"})},
      {"one pair, much work", std::string(std::size_t{4} << 20, 'a'), {{"aa", "a"}}},
  };
  bool stop = false;
  line_rewriter rewriter(rewriting_bounds{std::size_t{1} << 30, [&] { return stop; }});
  for (const auto& row : rows) {
    replacement_list list;
    list.take_bytes(list_text(row.pairs));
    std::string line = row.line;
    stop = true;
    EXPECT_THROW(rewriter.rewrite(line, list), rewriting_stopped) << row.what;
  }
  // Short work asks nothing: a stop then comes between lines.
  replacement_list list;
  list.take_bytes(list_text(pair_texts(8, {"a", "aa"})));
  std::string line = "a";
  rewriter.rewrite(line, list);
  EXPECT_EQ(line, std::string(256, 'a'));
}
