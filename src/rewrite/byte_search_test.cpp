/*
 * Runs a table of known offsets through both search functions, then compares the portable one with
 * std::string's own find on random texts. The lengths fall on both sides of the sizes at which the
 * searches change method.
 */
#include "byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using search_function = std::size_t (*)(std::string_view, std::string_view);

const struct {
  const char* name;
  search_function find;
} searches[] = {{"find_bytes", find_bytes}, {"find_bytes_portably", find_bytes_portably}};

}  // namespace

TEST(byte_search, known_answers_for_every_variant) {
  struct case_row {
    std::string text;
    std::string needle;
    std::size_t expected;
  };
  // 41 bytes, past the 32 from which the portable search uses Boyer-Moore. After a thousand a's
  // and a b it fits only at the end, at 1001 - 41 = 960.
  const std::string long_needle = std::string(40, 'a') + "b";
  const case_row rows[] = {
      {"concatenate", "cat", 3},
      {"concatenate", "ate", 4},
      {"concatenate", "nate", 7},
      {"concatenate", "dog", not_found},
      {"aaab", "ab", 2},
      {"ab", "abc", not_found},
      {"", "a", not_found},
      {std::string("x\0y\0z", 5), std::string("\0z", 2), 3},
      {"\xC0\xE0\xFF", "\xE0\xFF", 1},
      {std::string(1000, 'a') + "b", long_needle, 1000 - 40},
      {std::string(1000, 'a'), long_needle, not_found},
      {"xx" + long_needle + long_needle, long_needle, 2},
  };
  for (const auto& search : searches)
    for (const case_row& row : rows)
      EXPECT_EQ(search.find(row.text, row.needle), row.expected)
          << search.name << ": " << row.needle.substr(0, 10) << " in " << row.text.substr(0, 10);
}

TEST(byte_search, the_portable_search_agrees_with_the_other_on_generated_cases) {
  // The fixed seed repeats the same cases on every run.
  std::mt19937 random(15122026);
  auto random_text = [&](std::size_t length) {
    std::string text(length, 'a');
    // Two letters make full and partial matches frequent.
    for (char& byte : text) byte = "ab"[random() % 2];
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = random_text(random() % 200);
    // Odd rounds take 1 to 6 bytes, even ones 1 to 48, so both portable methods run; a needle may
    // be longer than its text.
    const std::string needle = random_text(1 + random() % (round % 2 ? 6 : 48));
    ASSERT_EQ(find_bytes_portably(text, needle), text.find(needle)) << needle << " in " << text;
  }
}
