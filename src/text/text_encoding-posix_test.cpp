// The encoding check on real Russian text, in the four encodings iconv turns it into:
// Debian's fortunes-ru, the text the letter statistics were counted from, with lists of its
// most common words; and Debian's Russian manual pages, which the statistics never saw, with
// lists of abbreviations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "code_pages.h"
#include "text_conversion.h"
#include "text_encoding.h"

namespace {

const char* const corpus_folder = "/usr/share/games/fortunes/ru";

struct named_encoding {
  text_encoding encoding;
  const char* iconv_name;
};

const named_encoding encodings[] = {
    {text_encoding::utf8, "UTF-8"},
    {text_encoding::windows_1251, "CP1251//TRANSLIT"},
    {text_encoding::dos_866, "CP866//TRANSLIT"},
    {text_encoding::koi8_r, "KOI8-R//TRANSLIT"},
};

// The texts of fortunes-ru, in UTF-8, one for each of its files.
std::vector<std::string> corpus() {
  std::vector<std::string> texts;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with(".dat") || name.ends_with(".u8")) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    texts.push_back(bytes.str());
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The encoding the watch finds in `text`, looked at line by line as the pass does.
text_encoding encoding_of_lines(const std::string& text) {
  text_encoding_watch watch;
  std::size_t start = 0;
  while (start < text.size() && !watch.decided()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    watch.look_at(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return watch.encoding();
}

// Russian letters in small letters, with a capital first, or all in capitals.
enum class letter_case { small, capitalised, capitals };

std::string in_case(const std::string& utf8_word, letter_case wanted) {
  std::string result;
  for (std::size_t i = 0; i < utf8_word.size();) {
    char32_t character = utf8_character_at(std::string_view(utf8_word), i).code_point;
    const bool to_capital =
        wanted == letter_case::capitals || (wanted == letter_case::capitalised && i == 0);
    if (to_capital && character >= 0x430 && character <= 0x44F) character -= 0x20;
    if (to_capital && character == 0x451) character = 0x401;
    i += utf8_character_at(std::string_view(utf8_word), i).length;
    if (character < 0x80) {
      result += static_cast<char>(character);
    } else {
      result += static_cast<char>(0xC0 | character >> 6);
      result += static_cast<char>(0x80 | (character & 0x3F));
    }
  }
  return result;
}

// The corpus's words of two letters or more, most frequent first.
std::vector<std::string> common_words(const std::vector<std::string>& texts) {
  std::map<std::string, std::size_t> counts;
  for (const std::string& text : texts) {
    std::string word;
    std::size_t letters = 0;
    for (std::size_t i = 0; i <= text.size();) {
      const utf8_character character =
          i < text.size() ? utf8_character_at(std::string_view(text), i) : utf8_character{};
      const char32_t c = character.code_point;
      if ((c >= 0x430 && c <= 0x44F) || c == 0x451) {
        word.append(text, i, character.length);
        ++letters;
      } else {
        if (letters >= 2) ++counts[word];
        word.clear();
        letters = 0;
      }
      i += character.length != 0 ? character.length : 1;
    }
  }
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const auto& [word, count] : counts) ranked.emplace_back(count, word);
  std::sort(ranked.rbegin(), ranked.rend());
  std::vector<std::string> words;
  for (const auto& [count, word] : ranked) words.push_back(word);
  return words;
}

// A list of three pairs of common words, in a letter case, in UTF-8.
struct word_list {
  std::string text;
  // Whether its words can tell each of the code pages from the others. A word of small
  // letters in Windows-1251 is one of capitals in KOI8-R and the other way round, and a short
  // word in capitals may be an abbreviation, whose letters follow no rule: between those two
  // code pages, only capitalised words and longer ones tell. A list of short words in small
  // letters or capitals, with no more than one word of five letters or more, is left
  // unnamed or named right.
  bool tells_every_code_page;
};

std::vector<word_list> word_lists(const std::vector<std::string>& words, letter_case wanted) {
  std::vector<word_list> lists;
  for (std::size_t first = 0; first + 6 <= 240; first += 6) {
    std::string list;
    std::size_t longer_words = 0;
    for (std::size_t pair = 0; pair < 3; ++pair) {
      for (std::size_t k = 0; k < 2; ++k) {
        const std::string& word = words[first + 2 * pair + k];
        // Two bytes a letter in UTF-8.
        if (word.size() >= 2 * 5) ++longer_words;
        list += in_case(word, wanted) + "\r\n";
      }
      list += "\r\n";
    }
    lists.push_back({list, wanted == letter_case::capitalised || longer_words >= 2});
  }
  return lists;
}

class text_encoding_on_the_corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    texts_ = corpus();
    ASSERT_GT(texts_.size(), 50u) << "fortunes-ru is not installed: bash "
                                     "scripts/install-dependencies.sh --linux installs it";
  }

  std::vector<std::string> texts_;
};

}  // namespace

TEST_F(text_encoding_on_the_corpus, every_text_is_named_in_each_of_the_four_encodings) {
  for (const named_encoding& each : encodings) {
    for (const std::string& text : texts_) {
      const std::string bytes = converted(text, "UTF-8", each.iconv_name);
      EXPECT_EQ(encoding_of_lines(bytes), each.encoding)
          << each.iconv_name << ": " << text.substr(0, 80);
    }
  }
}

TEST_F(text_encoding_on_the_corpus, lists_of_common_words_are_named_in_every_case) {
  const std::vector<std::string> words = common_words(texts_);
  ASSERT_GE(words.size(), 240u);
  for (const letter_case wanted :
       {letter_case::small, letter_case::capitalised, letter_case::capitals}) {
    for (const word_list& list : word_lists(words, wanted)) {
      for (const named_encoding& each : encodings) {
        const text_encoding found = encoding_of(converted(list.text, "UTF-8", each.iconv_name));
        if (list.tells_every_code_page || each.encoding == text_encoding::utf8)
          EXPECT_EQ(found, each.encoding) << each.iconv_name << ": " << list.text;
        else
          EXPECT_TRUE(found == each.encoding || found == text_encoding::one_byte)
              << each.iconv_name << ": " << list.text << " named " << static_cast<int>(found);
      }
    }
  }
}

// The text is the whole corpus; the lists are its common words: the same encoding is never
// told as different, and two different ones are whenever the list's words can tell.
TEST_F(text_encoding_on_the_corpus, a_list_and_a_text_differ_exactly_when_their_encodings_do) {
  std::string whole;
  for (const std::string& text : texts_) whole += text;
  const std::vector<std::string> words = common_words(texts_);
  const std::vector<word_list> lists[] = {word_lists(words, letter_case::small),
                                          word_lists(words, letter_case::capitalised),
                                          word_lists(words, letter_case::capitals)};
  for (const named_encoding& text_in : encodings) {
    const text_encoding text = encoding_of_lines(converted(whole, "UTF-8", text_in.iconv_name));
    for (const named_encoding& list_in : encodings) {
      for (const auto& of_a_case : lists) {
        for (const word_list& utf8_list : of_a_case) {
          const text_encoding list =
              encoding_of(converted(utf8_list.text, "UTF-8", list_in.iconv_name));
          const bool differ = text_in.encoding != list_in.encoding;
          // UTF-8 against an 8-bit code page is told by the bytes alone.
          if (utf8_list.tells_every_code_page || !differ ||
              text_in.encoding == text_encoding::utf8 || list_in.encoding == text_encoding::utf8) {
            EXPECT_EQ(encodings_differ(text, list), differ)
                << "text in " << text_in.iconv_name << ", list in " << list_in.iconv_name << ": "
                << utf8_list.text;
          }
        }
      }
    }
  }
}

// ё → е in Windows-1251 finds 0xB8, the second byte of every «и» in UTF-8: the list is not
// in UTF-8, and that is told.
TEST_F(text_encoding_on_the_corpus, a_windows_1251_list_beside_a_utf8_text_differs) {
  const text_encoding list = encoding_of(converted("ё\r\nе\r\n\r\n", "UTF-8", "CP1251"));
  EXPECT_EQ(list, text_encoding::one_byte);
  EXPECT_EQ(encoding_of_lines(texts_.front()), text_encoding::utf8);
  EXPECT_TRUE(encodings_differ(encoding_of_lines(texts_.front()), list));
}

namespace {

const char* const manual_pages_folder = "/usr/share/man/ru";

// The lines of text of Debian's Russian manual pages, in UTF-8, without the lines that are
// requests to the formatter (a dot or an apostrophe first): prose, with the names of options,
// commands and files in it.
std::vector<std::string> manual_page_lines() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(manual_pages_folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".gz")
      names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> lines;
  if (names.empty()) return lines;
  std::string command = "gzip -dc --";
  for (const std::string& name : names) command += " '" + name + "'";
  FILE* pages = popen(command.c_str(), "r");
  if (pages == nullptr) return lines;
  std::string text;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pages)) > 0;)
    text.append(buffer, got);
  pclose(pages);
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    if (!line.empty() && line[0] != '.' && line[0] != '\'') lines.push_back(line);
  return lines;
}

// Abbreviations as they come in lists: companies, offices, documents, with digits and Latin
// letters beside some.
const char* const abbreviations[] = {
    "ООО",   "ОАО",  "ЗАО",    "ПАО",      "АО",     "ИП",       "ДТП",      "ЦБ",
    "МЧС",   "МВД",  "ФСБ",    "РФ",       "СССР",   "США",      "ГИБДД",    "ГАИ",
    "ВУЗ",   "НИИ",  "ИНН",    "КПП",      "ОГРН",   "БИК",      "НДС",      "НДФЛ",
    "ЖКХ",   "ТСЖ",  "ЕГЭ",    "ОГЭ",      "ПДД",    "ОСАГО",    "КАСКО",    "СНИЛС",
    "ЗАГС",  "ОВД",  "МФЦ",    "ФНС",      "ПФР",    "ФСС",      "ОМС",      "ДМС",
    "РЖД",   "МГУ",  "МИД",    "ООН",      "НАТО",   "ЕС",       "СНГ",      "ВВП",
    "ЧП",    "ТВ",   "ПК",     "ОС",       "ПО",     "СМИ",      "ГОСТ",     "ТУ",
    "АЭС",   "ГЭС",  "ТЭЦ",    "ЛЭП",      "ВДНХ",   "ЦУМ",      "ГУМ",      "КГБ",
    "ЦРУ",   "ВОЗ",  "ЮНЕСКО", "МКС",      "ВМФ",    "ВВС",      "РАН",      "КВН",
    "ЛДПР",  "КПРФ", "ГД",     "СФ",       "АПК",    "НПЗ",      "ТЦ",       "ТРЦ",
    "ЖК",    "ДНК",  "РНК",    "ВИЧ",      "СПИД",   "ОРВИ",     "МРТ",      "УЗИ",
    "ЭКГ",   "ЛОР",  "ИИ",     "ЧС",       "ЖЭК",    "ЕГРЮЛ",    "УК",       "ГК",
    "ФЗ",    "ЦИК",  "ИФНС",   "ГУП",      "МУП",    "НКО",      "ФГУП",     "ГБОУ",
    "СОШ",   "ДОУ",  "ПТУ",    "СПбГУ",    "СНиП",   "КамАЗ",    "ВлГУ",     "ГОСТ Р 7.0.5",
    "ФЗ-44", "ТВ-3", "МРТ/КТ", "ОС Linux", "ПК IBM", "ДТП 2023", "ООО и ИП", "РФ, СНГ",
};

}  // namespace

// Lists of one to three abbreviations (a search text, its replacement, the next search
// text) on excerpts of the manual pages, a few lines to a few pages long: a list and a text
// in the same encoding are never told to differ; in different ones, what is named is right,
// and UTF-8 against an 8-bit code page, which the bytes alone tell, is always told.
TEST(text_encoding_on_manual_pages, lists_of_abbreviations_are_never_told_in_a_wrong_encoding) {
  const std::vector<std::string> lines = manual_page_lines();
  ASSERT_GT(lines.size(), 10000u) << "manpages-ru is not installed: bash "
                                     "scripts/install-dependencies.sh --linux installs it";
  std::mt19937 random(22);
  const auto below = [&](std::size_t limit) { return static_cast<std::size_t>(random() % limit); };
  for (int round = 0; round < 300; ++round) {
    const std::size_t count = 1 + below(3);
    std::vector<std::string> picked;
    for (std::size_t i = 0; i < count; ++i)
      picked.push_back(abbreviations[below(std::size(abbreviations))]);
    std::string utf8_list;
    for (std::size_t i = 0; i < count; i += 2)
      utf8_list += picked[i] + "\r\n" + (i + 1 < count ? picked[i + 1] : "") + "\r\n\r\n";
    // An excerpt with Russian in it: one of ASCII alone has no encoding to differ from.
    std::string utf8_text;
    while (std::all_of(utf8_text.begin(), utf8_text.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
      const std::size_t length = 5 + below(200);
      utf8_text.clear();
      for (std::size_t line = below(lines.size() - length), end = line + length; line < end; ++line)
        utf8_text += lines[line] + "\n";
    }
    for (const named_encoding& text_in : encodings) {
      const text_encoding text =
          encoding_of_lines(converted(utf8_text, "UTF-8", text_in.iconv_name));
      for (const named_encoding& list_in : encodings) {
        const text_encoding list = encoding_of(converted(utf8_list, "UTF-8", list_in.iconv_name));
        const bool told = encodings_differ(text, list);
        const auto right_or_unnamed = [](text_encoding found, text_encoding actual) {
          return found == actual || found == text_encoding::one_byte;
        };
        if (text_in.encoding == list_in.encoding) {
          EXPECT_FALSE(told) << "both in " << text_in.iconv_name << ", list " << utf8_list
                             << " named " << static_cast<int>(list);
        } else if (text_in.encoding == text_encoding::utf8 ||
                   list_in.encoding == text_encoding::utf8) {
          EXPECT_TRUE(told && right_or_unnamed(text, text_in.encoding) &&
                      right_or_unnamed(list, list_in.encoding))
              << "text in " << text_in.iconv_name << " named " << static_cast<int>(text)
              << ", list in " << list_in.iconv_name << " named " << static_cast<int>(list) << ": "
              << utf8_list;
        } else if (told) {
          EXPECT_TRUE(right_or_unnamed(text, text_in.encoding) &&
                      right_or_unnamed(list, list_in.encoding))
              << "text in " << text_in.iconv_name << " named " << static_cast<int>(text)
              << ", list in " << list_in.iconv_name << " named " << static_cast<int>(list) << ": "
              << utf8_list;
        }
      }
    }
  }
}
