#include "search_text_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "replacement_may_make.h"

namespace {

using occurrence = std::pair<std::string, std::size_t>;

// How much of the automaton has rows: as much as the table made holds (every state of most
// lists); only the start's, so that every other step goes by a state's own branches and
// fallback, as the deeper states of a large list do; or some rows, so that walks cross
// between the two, and a state with a row may fall back to one without.
struct table_size {
  const char* what;
  std::size_t largest_table;
};
constexpr table_size table_sizes[] = {
    {"the table made", search_text_index::largest_table_made},
    {"only the start with a row", 0},
    {"a few rows", 42},
    {"a dozen rows over four bytes", 78},
    {"two dozen rows over four bytes", 150},
    {"a few rows over many bytes", 600},
};

// The search texts that occur in `line` at a position in [from, to), with their positions, as
// the index reports them.
std::vector<occurrence> reported_by_the_index(const std::vector<std::string>& texts,
                                              std::string_view line, std::size_t from,
                                              std::size_t to, const table_size& size) {
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  search_text_index index;
  index.build(views, {}, size.largest_table);
  EXPECT_LE(index.states_with_rows(), index.states());
  if (size.largest_table == 0) {
    EXPECT_EQ(index.states_with_rows(), 1u);
  }
  // What lets the rewriting settle an occurrence before the walk has gone on past it.
  for (std::uint32_t each = 0; each < index.text_count(); ++each) {
    const std::string_view text = index.text(each);
    const bool inside = std::any_of(texts.begin(), texts.end(), [&](const std::string& other) {
      return other.find(text, 1) != std::string::npos;
    });
    EXPECT_EQ(index.occurs_inside_another(each), inside) << "\"" << text << "\", " << size.what;
  }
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
    for (const table_size& size : table_sizes)
      EXPECT_EQ(texts_of(reported_by_the_index(row.texts, row.line, 0, row.line.size(), size)),
                row.expected)
          << row.what << ", " << size.what;
}

// Generated lists looked for in parts of generated lines. The texts share prefixes and
// suffixes (some are cut from others, some are a stem with an ending), so that states branch
// several ways, fall back to one another and end several texts at once; the lines are made of
// pieces of texts and stray bytes, so that most of their bytes take a step somewhere.
TEST(search_text_index, agrees_with_trying_each_text_on_generated_lists) {
  struct case_row {
    const char* what;
    std::string alphabet;
    std::size_t most_texts;
    // A text in every list, or none.
    std::string in_every_list;
  };
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  std::string upper_half;
  for (int byte = 100; byte < 256; ++byte) upper_half += static_cast<char>(byte);
  const case_row rows[] = {
      {"four bytes, a zero byte among them", std::string("ab\0\xFF", 4), 200, ""},
      {"156 bytes: more columns than a word of bits holds, twice over", upper_half, 300, ""},
      {"every byte in some text: a column for each", every_byte, 400, every_byte},
  };
  std::mt19937 random(20261216);
  for (const case_row& row : rows) {
    const auto some_text = [&](std::size_t length) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += row.alphabet[random() % row.alphabet.size()];
      return text;
    };
    for (int round = 0; round < 150; ++round) {
      std::vector<std::string> stems;
      for (std::size_t i = 1 + random() % 4; i > 0; --i) stems.push_back(some_text(random() % 4));
      std::vector<std::string> texts = {row.in_every_list};
      const std::size_t count = 1 + random() % (round % 3 == 0 ? row.most_texts : 12);
      while (texts.size() < count) {
        switch (random() % 4) {
          case 0:
            texts.push_back(some_text(random() % 9));
            break;
          case 1:
            texts.push_back(stems[random() % stems.size()] + some_text(1 + random() % 3));
            break;
          default:
            if (texts.empty()) break;
            const std::string& from = texts[random() % texts.size()];
            const std::size_t cut = from.empty() ? 0 : random() % from.size();
            texts.push_back(random() % 2 ? from.substr(0, cut) : from.substr(cut));
        }
      }
      std::string line;
      for (std::size_t pieces = random() % 12; pieces > 0; --pieces) {
        const std::string& text = texts[random() % texts.size()];
        line += random() % 3 == 0 ? some_text(1 + random() % 3)
                                  : text.substr(random() % (text.size() + 1) / 2);
      }
      const std::size_t from = line.empty() ? 0 : random() % line.size();
      const std::size_t to = from + (line.size() == from ? 0 : random() % (line.size() - from + 1));
      const std::set<occurrence> expected = found_by_trying_each(texts, line, from, to);
      for (const table_size& size : table_sizes) {
        const std::vector<occurrence> reported = reported_by_the_index(texts, line, from, to, size);
        // The rewriting takes a text's first report for its leftmost occurrence.
        std::map<std::string, std::size_t> last_position;
        for (const auto& [text, position] : reported) {
          const auto [last, first_report] = last_position.try_emplace(text, position);
          ASSERT_TRUE(first_report || last->second <= position)
              << row.what << ", " << size.what << ", round " << round;
          last->second = position;
        }
        ASSERT_EQ(std::set<occurrence>(reported.begin(), reported.end()), expected)
            << row.what << ", " << size.what << ", round " << round;
      }
    }
  }
}

// A block of lines walked whole, in three parts side by side, finds in each line what a walk
// of that line alone finds, in the same order (or, where more texts end in it than it has
// bytes, leaves it to a walk of its own), and tells exactly the lines that hold a text:
// lines of every length, empty ones, carriage returns inside and at the ends of lines (a text
// may end with one), with every size of table.
TEST(search_text_index, a_walk_of_a_block_finds_in_each_line_what_a_walk_of_the_line_finds) {
  std::mt19937 random(20261217);
  const std::string alphabet = std::string("ab\r\xFF", 4);
  const auto text_of_length = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  texts_in_lines found;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> texts;
    const std::size_t count = random() % (round % 4 == 0 ? 100 : 8);
    for (std::size_t i = 0; i < count; ++i) texts.push_back(text_of_length(random() % 7));
    std::vector<std::string> lines(random() % 40);
    std::string block;
    for (std::string& line : lines) {
      line = text_of_length(random() % (round % 5 == 0 ? 3 : 30));
      block += line + '\n';
    }
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    for (const table_size& size : table_sizes) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << size.what);
      search_text_index index;
      index.build(views, {}, size.largest_table);
      index.find_in_lines(block, found);
      std::size_t told = 0;
      std::size_t begins = 0;
      for (const std::string& line : lines) {
        std::vector<occurrence> expected;
        index.find_in(line, [&](std::uint32_t each, std::size_t position) {
          expected.emplace_back(index.text(each), begins + position);
          return true;
        });
        if (!expected.empty()) {
          ASSERT_LT(told, found.lines.size());
          EXPECT_EQ(found.lines[told].begins, begins);
          EXPECT_EQ(found.lines[told].ends, begins + line.size() + 1);
          // More texts than bytes (its line feed counted), and the line keeps the first of
          // each text; more of those too, and it is left to a walk of its own.
          std::vector<occurrence> first_of_each;
          std::set<std::string> seen;
          for (const occurrence& each : expected)
            if (seen.insert(each.first).second) first_of_each.push_back(each);
          const bool tangle = expected.size() > line.size() + 1;
          const bool too_many = first_of_each.size() > line.size() + 1;
          EXPECT_EQ(found.lines[told].walked_alone, tangle && too_many);
          EXPECT_EQ(found.lines[told].first_of_each_only, tangle && !too_many);
          std::vector<occurrence> reported;
          for (const texts_in_lines::text_found& each : found.texts_of(told))
            reported.emplace_back(index.text(each.text), each.position);
          if (found.lines[told].walked_alone)
            EXPECT_TRUE(reported.empty());
          else
            EXPECT_EQ(reported, tangle ? first_of_each : expected);
          ++told;
        }
        begins += line.size() + 1;
      }
      EXPECT_EQ(told, found.lines.size());
    }
  }
}

// Texts nested all along a line, more of them than its bytes: the line is told with the first
// of each text, or, where those are more than its bytes too, with none.
TEST(search_text_index, a_line_where_more_texts_end_than_it_has_bytes_keeps_the_first_of_each) {
  const std::vector<std::string_view> texts = {"a", "aa", "aaa", "aaaa", "b", "ab", "c", "bc"};
  search_text_index index;
  index.build(texts);
  texts_in_lines found;
  // "ab" holds a, ab and b, three texts in three bytes with its line feed.
  index.find_in_lines("ab\naaaa\nb\nabc\n", found);
  ASSERT_EQ(found.lines.size(), 4u);
  EXPECT_FALSE(found.lines[0].walked_alone);
  EXPECT_FALSE(found.lines[0].first_of_each_only);
  EXPECT_EQ(found.texts_of(0).size(), 3u);
  // Ten texts end in "aaaa", four of them different, all at its start.
  EXPECT_FALSE(found.lines[1].walked_alone);
  EXPECT_TRUE(found.lines[1].first_of_each_only);
  EXPECT_EQ(found.lines[1].begins, 3u);
  ASSERT_EQ(found.texts_of(1).size(), 4u);
  for (const texts_in_lines::text_found& each : found.texts_of(1))
    EXPECT_EQ(each.position, 3u) << index.text(each.text);
  EXPECT_FALSE(found.lines[2].walked_alone);
  EXPECT_FALSE(found.lines[2].first_of_each_only);
  ASSERT_EQ(found.texts_of(2).size(), 1u);
  EXPECT_EQ(found.texts_of(2)[0].position, 8u);
  // a, ab, b, bc and c, each once, in four bytes.
  EXPECT_TRUE(found.lines[3].walked_alone);
  EXPECT_TRUE(found.texts_of(3).empty());
  // What the walk held of a line's texts is let go of, for the next walk.
  index.find_in_lines("aaaa\n", found);
  ASSERT_EQ(found.lines.size(), 1u);
  EXPECT_EQ(found.texts_of(0).size(), 4u);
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
  empty.build(std::vector<std::string_view>{});
  EXPECT_FALSE(empty.replacement_may_make_a_text(""));
}

// Every string over a small alphabet up to a few bytes, the empty one first: each text of them
// and each replacement; an index of a text (and its table only a start row, so that the walk
// inside the replacement goes by records too) says what replacement_may_make says of that one
// text, and an index of some of them what it says of any one of them.
TEST(search_text_index, tells_what_the_rule_of_one_text_tells_of_each) {
  const std::string alphabet = "abc";
  std::vector<std::string> strings = {""};
  for (std::size_t from = 0; strings[from].size() < 4; ++from)
    for (const char byte : alphabet) strings.push_back(strings[from] + byte);
  const auto short_ones_end = std::find_if(strings.begin(), strings.end(),
                                           [](const std::string& s) { return s.size() > 3; });
  const std::vector<std::string> texts(strings.begin(), short_ones_end);
  for (const std::size_t largest_table : {search_text_index::largest_table_made, std::size_t{0}})
    for (const std::string& text : texts) {
      const std::string_view list[] = {text};
      search_text_index index;
      index.build(list, {}, largest_table);
      for (const std::string& replacement : strings)
        ASSERT_EQ(index.replacement_may_make_a_text(replacement),
                  replacement_may_make(replacement, text))
            << '"' << text << "\" -> \"" << replacement << "\", table of " << largest_table;
    }
  std::mt19937 random(20270104);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string_view> list;
    for (std::size_t count = 1 + random() % 4; count > 0; --count)
      list.push_back(texts[random() % texts.size()]);
    search_text_index index;
    index.build(list, {}, round % 2 == 0 ? search_text_index::largest_table_made : 0);
    for (const std::string& replacement : strings)
      ASSERT_EQ(index.replacement_may_make_a_text(replacement),
                std::any_of(
                    list.begin(), list.end(),
                    [&](std::string_view text) { return replacement_may_make(replacement, text); }))
          << '"' << replacement << "\", round " << round;
  }
}

// A list of the size of a language's word forms: 200,000 texts of stems and endings over the
// 33 bytes of a Cyrillic alphabet, given in the order another encoding sorts them (the one
// letter of another place out of byte order), some twice, four of one letter. Most states
// are past the table, with one branch, a few, or many; texts end inside others and at the
// ends of walks' parts. What a walk of a block of lines finds in each line, and what a walk
// of a line finds at its positions, is what trying every text at every position finds, and
// the pairs of each text come in list order.
TEST(search_text_index, a_list_of_word_forms_agrees_with_trying_each_text) {
  std::mt19937 random(20270104);
  std::string letters;
  for (int byte = 0xE0; byte <= 0xFF; ++byte) letters += static_cast<char>(byte);
  letters += '\xB8';
  const auto some_letters = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += letters[random() % letters.size()];
    return text;
  };
  std::vector<std::string> endings = {""};
  while (endings.size() < 40) endings.push_back(some_letters(1 + random() % 3));
  std::set<std::string> forms;
  for (const char* letter : {"\xE0", "\xE2", "\xE8", "\xFF"}) forms.insert(letter);
  while (forms.size() < 200000) {
    const std::string stem = some_letters(3 + random() % 6);
    for (std::size_t count = 1 + random() % 12; count > 0; --count)
      forms.insert(stem + endings[random() % endings.size()]);
  }
  // Sorted as if the letter 0xB8 came after all the others.
  const auto sort_key = [](const std::string& text) {
    std::string key = text;
    for (char& byte : key)
      if (byte == '\xB8') byte = '\x00';
    return key;
  };
  std::vector<std::string> texts(forms.begin(), forms.end());
  std::sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
    const std::string key_a = sort_key(a), key_b = sort_key(b);
    const auto last = [](char byte) { return byte == '\x00'; };
    return std::lexicographical_compare(
        key_a.begin(), key_a.end(), key_b.begin(), key_b.end(), [&](char x, char y) {
          if (last(x) != last(y)) return last(y);
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  });
  for (std::size_t twice = 0; twice < 2000; ++twice)
    texts.push_back(texts[random() % texts.size()]);

  const std::vector<std::string_view> views(texts.begin(), texts.end());
  std::vector<std::uint32_t> text_of_each(views.size());
  search_text_index index;
  index.build(views, text_of_each);
  EXPECT_GT(index.states_with_rows(), 1u);
  EXPECT_GT(index.states(), 10 * index.states_with_rows());
  ASSERT_EQ(index.text_count(), forms.size());
  std::size_t pairs = 0;
  for (std::uint32_t each = 0; each < index.text_count(); ++each) {
    if (each > 0) {
      ASSERT_LT(index.text(each - 1), index.text(each));
    }
    const auto of_text = index.pairs_of(each);
    ASSERT_TRUE(std::is_sorted(of_text.begin(), of_text.end())) << each;
    for (const std::uint32_t position : of_text) {
      ASSERT_EQ(views[position], index.text(each));
      ASSERT_EQ(text_of_each[position], each);
    }
    pairs += of_text.size();
  }
  EXPECT_EQ(pairs, views.size());

  // Lines of words of the list, words with a letter changed, words run together and words
  // longer than any text.
  std::vector<std::string> lines(3000);
  std::string block;
  for (std::string& line : lines) {
    for (std::size_t words = random() % 12; words > 0; --words) {
      std::string word = texts[random() % texts.size()];
      switch (random() % 5) {
        case 0:
          word[random() % word.size()] = letters[random() % letters.size()];
          break;
        case 1:
          word += texts[random() % texts.size()];
          break;
        case 2:
          word += some_letters(1 + random() % 9);
          break;
      }
      line += word;
      if (random() % 4 != 0) line += ' ';
    }
    block += line + '\n';
  }
  const std::set<std::string_view> listed(views.begin(), views.end());
  const auto by_trying_each = [&](std::string_view line) {
    std::set<std::pair<std::string_view, std::size_t>> found;
    for (std::size_t position = 0; position < line.size(); ++position)
      for (std::size_t length = 1; length <= index.longest() && position + length <= line.size();
           ++length)
        if (const auto text = listed.find(line.substr(position, length)); text != listed.end())
          found.emplace(*text, position);
    return found;
  };
  texts_in_lines found;
  index.find_in_lines(block, found);
  std::size_t told = 0;
  std::size_t begins = 0;
  for (std::size_t each = 0; each < lines.size(); ++each) {
    const std::string_view line = lines[each];
    const auto expected = by_trying_each(line);
    std::set<std::pair<std::string_view, std::size_t>> by_line_walk;
    index.find_in(line, [&](std::uint32_t text, std::size_t position) {
      by_line_walk.emplace(index.text(text), position);
      return true;
    });
    ASSERT_EQ(by_line_walk, expected) << "line " << each;
    if (!expected.empty()) {
      ASSERT_LT(told, found.lines.size());
      ASSERT_EQ(found.lines[told].begins, begins) << "line " << each;
      // More texts than bytes: left to a walk of its own.
      ASSERT_EQ(found.lines[told].walked_alone, expected.size() > line.size() + 1);
      std::vector<std::pair<std::string_view, std::size_t>> reported;
      for (const texts_in_lines::text_found& text : found.texts_of(told))
        reported.emplace_back(index.text(text.text), text.position - begins);
      if (!found.lines[told].walked_alone) {
        ASSERT_EQ(reported.size(), expected.size()) << "line " << each;
        ASSERT_EQ(std::set(reported.begin(), reported.end()), expected) << "line " << each;
      } else {
        ASSERT_TRUE(reported.empty());
      }
      ++told;
    }
    begins += line.size() + 1;
  }
  EXPECT_EQ(told, found.lines.size());
}
