// The check on real Russian text, in the four encodings iconv turns it into: Debian's
// fortunes-ru and its Russian manual pages (prose with the names of options, commands and
// files in it, many in capitals), each with a list of its most common words in small
// letters. What the check finds is exactly what a plain count of the text's words finds, and
// nothing where no word begins so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "code_pages.h"
#include "letter_case_check.h"
#include "text_conversion.h"

namespace {

const char* const corpus_folder = "/usr/share/games/fortunes/ru";

// The first lines of fortunes-ru, in UTF-8, within `most` bytes.
std::string corpus_within(std::size_t most) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !name.ends_with(".dat") && !name.ends_with(".u8"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::string text;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (text.size() + line.size() + 1 > most) return text;
      text += line + '\n';
    }
  }
  return text;
}

const char* const manual_pages_folder = "/usr/share/man/ru";

// The first lines of text of the Russian manual pages, in UTF-8, within `most` bytes, without
// the requests to the formatter (a dot or an apostrophe first).
std::string manual_pages_within(std::size_t most) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(manual_pages_folder, error))
    if (entry.is_regular_file() && entry.path().extension() == ".gz")
      names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) {
    FILE* page = popen(("gzip -dc -- '" + name + "'").c_str(), "r");
    if (page == nullptr) continue;
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, page)) > 0;)
      bytes.append(buffer, got);
    pclose(page);
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '.' || line[0] == '\'') continue;
      if (text.size() + line.size() + 1 > most) return text;
      text += line + '\n';
    }
  }
  return text;
}

// The words of a line: its longest runs of letters.
std::vector<std::u32string> words_of(std::string_view utf8_line) {
  std::vector<std::u32string> words(1);
  for (std::size_t i = 0; i < utf8_line.size();) {
    const utf8_character character = utf8_character_at(utf8_line, i);
    if (character.length != 0 && is_letter(character.code_point)) {
      words.back() += character.code_point;
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
    i += character.length != 0 ? character.length : 1;
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

std::string utf8_of(const std::u32string& word) {
  std::string utf8;
  for (const char32_t character : word) utf8 += utf8_sequence_of(character).view();
  return utf8;
}

bool in_small_russian_letters(const std::u32string& word) {
  return word.size() >= 2 && std::all_of(word.begin(), word.end(), [](char32_t c) {
           return (c >= U'а' && c <= U'я') || c == U'ё';
         });
}

// Checks the corpus in each encoding against a count of its words.
void expect_what_a_count_of_words_finds(const std::string& corpus) {
  // The 300 most frequent words of small Russian letters.
  std::map<std::u32string, std::size_t> frequency;
  std::istringstream lines(corpus);
  for (std::string line; std::getline(lines, line);)
    for (const std::u32string& word : words_of(line))
      if (in_small_russian_letters(word)) ++frequency[word];
  std::vector<std::pair<std::size_t, std::u32string>> ranked;
  for (const auto& [word, count] : frequency) ranked.emplace_back(count, word);
  std::sort(ranked.rbegin(), ranked.rend());
  ranked.resize(300);
  std::vector<std::u32string> words;
  std::string list;
  for (const auto& [count, word] : ranked) {
    words.push_back(word);
    list += utf8_of(word) + "\n*\n\n";
  }

  const std::pair<text_encoding, const char*> encodings[] = {
      {text_encoding::utf8, "UTF-8"},
      {text_encoding::windows_1251, "CP1251//TRANSLIT"},
      {text_encoding::dos_866, "CP866//TRANSLIT"},
      {text_encoding::koi8_r, "KOI8-R//TRANSLIT"},
  };
  for (const auto& [encoding, iconv_name] : encodings) {
    SCOPED_TRACE(iconv_name);
    const std::string text = converted(corpus, "UTF-8", iconv_name);
    const std::string iconv_back =
        std::string(iconv_name).substr(0, std::string(iconv_name).find('/'));
    // What the text holds in this encoding, read back, word by word.
    // For each word, the lines that hold it with a capital first, and in capitals.
    std::map<std::string, std::pair<std::size_t, std::size_t>> expected;
    std::istringstream text_lines(converted(text, iconv_back.c_str(), "UTF-8"));
    for (std::string line; std::getline(text_lines, line);) {
      const std::vector<std::u32string> line_words = words_of(line);
      for (const std::u32string& word : words) {
        std::u32string capital_first = word, capitals = word;
        capital_first[0] = capital_of(capital_first[0]);
        for (char32_t& character : capitals) character = capital_of(character);
        if (std::any_of(line_words.begin(), line_words.end(), [&](const std::u32string& each) {
              return each.starts_with(capital_first);
            }))
          ++expected[utf8_of(word)].first;
        if (std::find(line_words.begin(), line_words.end(), capitals) != line_words.end())
          ++expected[utf8_of(word)].second;
      }
    }

    replacement_list pairs;
    pairs.take_bytes(converted(list, "UTF-8", iconv_name));
    letter_case_check check(pairs, encoding);
    check.look_at(text);
    ASSERT_TRUE(check.looked_at_every_line());
    std::map<std::string, std::pair<std::size_t, std::size_t>> found;
    for (const pair_left_in_another_case& pair : check.pairs_left()) {
      const std::string word = utf8_of(words[(pair.line_number - 1) / 3]);
      for (const text_left_in_another_case& left : pair.left) {
        ASSERT_NE(left.change, letter_case_change::first_letter_small);
        (left.change == letter_case_change::capitals ? found[word].second : found[word].first) =
            left.lines;
      }
    }
    std::erase_if(expected, [](const auto& each) {
      return each.second == std::pair<std::size_t, std::size_t>{};
    });
    EXPECT_EQ(found, expected);
    // Most common words begin a sentence now and then, and some never do: both are seen.
    EXPECT_GT(found.size(), 100u);
    EXPECT_LT(found.size(), words.size());
  }
}

}  // namespace

// Within the first megabyte, which the check looks at whole in every encoding.
TEST(letter_case_check_on_the_corpus, finds_what_a_count_of_words_finds_in_each_encoding) {
  const std::string corpus = corpus_within(900000);
  ASSERT_GT(corpus.size(), 800000u) << "fortunes-ru is not installed: bash "
                                       "scripts/install-dependencies.sh --linux installs it";
  expect_what_a_count_of_words_finds(corpus);
}

TEST(letter_case_check_on_manual_pages, finds_what_a_count_of_words_finds_in_each_encoding) {
  const std::string pages = manual_pages_within(900000);
  ASSERT_GT(pages.size(), 800000u) << "manpages-ru is not installed: bash "
                                      "scripts/install-dependencies.sh --linux installs it";
  expect_what_a_count_of_words_finds(pages);
}
