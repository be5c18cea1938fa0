#include "search_text_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using occurrence = std::pair<std::string, std::size_t>;

// The search texts that occur in `line` at a position in [from, to), with their positions, as
// the index reports them.
// Every state with a row in the table, as with most lists, or only the start's, as with the
// deeper states of a large list.
enum class walk { by_rows, by_branches };

std::vector<occurrence> reported_by_the_index(const std::vector<std::string>& texts,
                                              std::string_view line, std::size_t from,
                                              std::size_t to, walk how = walk::by_rows) {
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  search_text_index index;
  index.build(views, {}, how == walk::by_rows ? search_text_index::largest_table_made : 0);
  EXPECT_EQ(index.states_with_rows(), how == walk::by_rows ? index.states() : 1);
  std::vector<occurrence> reported;
  index.find_at_positions(line, from, to, [&](std::uint32_t each, std::size_t position) {
    reported.emplace_back(index.text(each), position);
    return true;
  });
  return reported;
}

std::set<std::string> texts_of(const std::vector<occurrence>& occurrences) {
  std::set<std::string> texts;
  for (const occurrence& each : occurrences) texts.insert(each.first);
  return texts;
}

// The same by trying every text at every position.
std::set<occurrence> found_by_trying_each(const std::vector<std::string>& texts,
                                          std::string_view line, std::size_t from, std::size_t to) {
  std::set<occurrence> found;
  for (std::size_t position = from; position < to; ++position)
    for (const std::string& text : texts)
      if (!text.empty() && line.substr(position).starts_with(text)) found.emplace(text, position);
  return found;
}

}  // namespace

TEST(search_text_index, finds_every_text_that_occurs) {
  struct case_row {
    const char* what;
    std::string line;
    std::vector<std::string> texts;
    std::set<std::string> expected;
  };
  const case_row rows[] = {
      {"texts nested in one another",
       "concatenate",
       {"c", "co", "con", "conc", "cat", "dog"},
       {"c", "co", "con", "conc", "cat"}},
      {"a prefix that is not one of the line's",
       "concatenate",
       {"cone", "con", "conca"},
       {"con", "conca"}},
      {"a text longer than the rest of the line", "abc", {"bcd", "bc", "c"}, {"bc", "c"}},
      {"longer than eight bytes",
       "0123456789abcdef",
       {"0123456789abcdeg", "0123456789ab"},
       {"0123456789ab"}},
      {"zero bytes, which the first eight bytes pad with",
       std::string("ab\0c", 4),
       {"ab", std::string("ab\0", 3), std::string("ab\0\0", 4), std::string("\0c", 2)},
       {"ab", std::string("ab\0", 3), std::string("\0c", 2)}},
      {"bytes of 0x80 and more",
       "\xE0\xFF\x80",
       {"\xFF\x80", "\xE0\xFF", "\xFF"},
       {"\xFF\x80", "\xE0\xFF", "\xFF"}},
      {"the same text for several pairs, and an empty one",
       "aa",
       {"a", "", "a", "aa"},
       {"a", "aa"}},
      {"an empty line", "", {"a", "ab"}, {}},
  };
  for (const case_row& row : rows)
    for (const walk how : {walk::by_rows, walk::by_branches})
      EXPECT_EQ(texts_of(reported_by_the_index(row.texts, row.line, 0, row.line.size(), how)),
                row.expected)
          << row.what;
}

// Many texts over a small alphabet, so that they share prefixes in every way, looked for in
// parts of lines.
TEST(search_text_index, agrees_with_trying_each_text_on_generated_lists) {
  std::mt19937 random(20261216);
  const std::string alphabet = std::string("ab\0\xFF", 4);
  const auto text_of_length = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> texts;
    const std::size_t count = 1 + random() % (round % 3 == 0 ? 200 : 12);
    for (std::size_t i = 0; i < count; ++i) texts.push_back(text_of_length(random() % 11));
    const std::string line = text_of_length(random() % 60);
    const std::size_t from = line.empty() ? 0 : random() % line.size();
    const std::size_t to = from + (line.size() == from ? 0 : random() % (line.size() - from + 1));
    for (const walk how : {walk::by_rows, walk::by_branches}) {
      const std::vector<occurrence> reported = reported_by_the_index(texts, line, from, to, how);
      // The rewriting takes a text's first report for its leftmost occurrence.
      std::map<std::string, std::size_t> last_position;
      for (const auto& [text, position] : reported) {
        const auto [last, first_report] = last_position.try_emplace(text, position);
        ASSERT_TRUE(first_report || last->second <= position) << "round " << round;
        last->second = position;
      }
      ASSERT_EQ(std::set<occurrence>(reported.begin(), reported.end()),
                found_by_trying_each(texts, line, from, to))
          << "round " << round << (how == walk::by_rows ? ", by rows" : ", by branches");
    }
  }
}

TEST(search_text_index, gives_the_pairs_of_each_text_in_list_order) {
  const std::vector<std::string_view> texts = {"b", "a", "", "b", "ab", "a"};
  search_text_index index;
  index.build(texts);
  ASSERT_EQ(index.text_count(), 3u);
  std::vector<std::vector<std::uint32_t>> pairs;
  for (std::uint32_t each = 0; each < index.text_count(); ++each) {
    const auto of_text = index.pairs_of(each);
    pairs.emplace_back(of_text.begin(), of_text.end());
  }
  EXPECT_EQ(index.text(0), "a");
  EXPECT_EQ(pairs, (std::vector<std::vector<std::uint32_t>>{{1, 5}, {4}, {0, 3}}));
  EXPECT_EQ(index.longest(), 2u);
}

TEST(search_text_index, tells_whether_a_replacement_may_make_a_text) {
  const std::vector<std::string_view> texts = {"cat", "dog", ""};
  search_text_index index;
  index.build(texts);
  EXPECT_FALSE(index.replacement_may_make_a_text("[CAT]"));
  EXPECT_FALSE(index.replacement_may_make_a_text("cg"));
  EXPECT_TRUE(index.replacement_may_make_a_text("xdogx")) << "inside";
  EXPECT_TRUE(index.replacement_may_make_a_text("ox")) << "into its start";
  EXPECT_TRUE(index.replacement_may_make_a_text("xa")) << "out of its end";
  EXPECT_TRUE(index.replacement_may_make_a_text("")) << "joining its sides";
  search_text_index empty;
  empty.build({});
  EXPECT_FALSE(empty.replacement_may_make_a_text(""));
}
