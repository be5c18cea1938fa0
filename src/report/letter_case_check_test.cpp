/*
 * Runs the letter case check over small lists and texts and compares what it reports with expected
 * strings. The rows are written in UTF-8: found_in turns a row's list and text into the encoding
 * under test, feeds them to a new check and flattens pairs_left into UTF-8 strings again, so one
 * table serves several encodings. The tests of limits and long lines make the check themselves,
 * mostly to read line counts that found_in does not give out. The last test calls
 * encoding_for_letter_case directly and needs no check.
 */
#include "letter_case_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "code_pages.h"

namespace {

const text_encoding russian_encodings[] = {text_encoding::utf8, text_encoding::windows_1251,
                                           text_encoding::dos_866, text_encoding::koi8_r};

// Whatever is not dos_866 or koi8_r falls to windows_1251, UTF-8 and ASCII too; in_encoding and
// as_utf8 return before asking for a page in those two.
code_page page_of(text_encoding encoding) {
  return encoding == text_encoding::dos_866  ? code_page::dos_866
         : encoding == text_encoding::koi8_r ? code_page::koi8_r
                                             : code_page::windows_1251;
}

// A UTF-8 text in `encoding`, character by character.
std::string in_encoding(std::string_view utf8, text_encoding encoding) {
  // For ASCII the bytes pass through as they are, even those of 0x80 and more: the rows that put a
  // Russian letter beside a Latin text depend on it.
  if (encoding == text_encoding::utf8 || encoding == text_encoding::ascii) return std::string(utf8);
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const utf8_character character = utf8_character_at(utf8, i);
    const int byte = byte_in(page_of(encoding), character.code_point);
    // An EXPECT, since gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_GE(byte, 0) << "a character the code page lacks in " << utf8;
    text += static_cast<char>(byte);
    i += character.length;
  }
  return text;
}

// The way back from in_encoding, a byte at a time. The cast to unsigned char matters where char is
// signed: a byte such as 0xE6 would otherwise reach character_in as a negative number.
std::string as_utf8(std::string_view text, text_encoding encoding) {
  if (encoding == text_encoding::utf8 || encoding == text_encoding::ascii) return std::string(text);
  std::string utf8;
  for (const char byte : text)
    utf8 +=
        utf8_sequence_of(character_in(page_of(encoding), static_cast<unsigned char>(byte))).view();
  return utf8;
}

const char* name_of(letter_case_change change) {
  switch (change) {
    case letter_case_change::first_letter_capital:
      return "capital first";
    case letter_case_change::first_letter_small:
      return "small first";
    case letter_case_change::capitals:
      return "capitals";
  }
  // Reached only by a value outside the three enumerators; the switch has no default, so a
  // compiler that warns of unhandled enumerators can point here when one is added.
  return "";
}

// What the check found, one line for each text left, in UTF-8:
// «4: Извените capital first in 2 -> Извините», without the arrow where it has no pair to add.
std::vector<std::string> found_in(const std::string& list_utf8, const std::string& text_utf8,
                                  text_encoding encoding) {
  // Declared before the check, which keeps a reference to it: the list has to outlive the check
  // and stay unchanged until pairs_left has been read.
  replacement_list list;
  list.take_bytes(in_encoding(list_utf8, encoding));
  letter_case_check check(list, encoding);
  check.look_at(in_encoding(text_utf8, encoding));
  std::vector<std::string> found;
  // An empty replacement still prints its arrow, as " -> " with nothing after it, because the test
  // is whether the optional holds a string and not whether that string is empty.
  for (const pair_left_in_another_case& pair : check.pairs_left())
    for (const text_left_in_another_case& left : pair.left)
      found.push_back(std::to_string(pair.line_number) + ": " + as_utf8(left.text, encoding) + " " +
                      name_of(left.change) + " in " + std::to_string(left.lines) +
                      (left.replacement ? " -> " + as_utf8(*left.replacement, encoding) : ""));
  return found;
}

}  // namespace

// Each row in the four encodings of Russian text: the texts a pair's search text would be in
// another case, found where they begin a word (in capitals, where they are one), and the pair
// that would replace them too.
TEST(letter_case_check, finds_search_texts_left_with_another_first_letter_or_in_capitals) {
  struct case_row {
    const char* what;
    std::string list;
    // The text as rewritten.
    std::string text;
    // In the order pairs_left gives them; an empty vector means that nothing may be reported.
    std::vector<std::string> expected;
  };
  const std::string fix = "извените\nизвините\n\n";
  const case_row rows[] = {
      {"a capital first letter, at a line's start and after a quote",
       fix,
       "Извените, я опоздал.\nизвините\n\"Извените\", - сказал он.\n",
       {"1: Извените capital first in 2 -> Извините"}},
      {"in capitals, a whole word", fix, "ИЗВЕНИТЕ!\n", {"1: ИЗВЕНИТЕ capitals in 1 -> ИЗВИНИТЕ"}},
      {"both, each line counted once",
       fix,
       "Извените, Извените.\nИЗВЕНИТЕ и Извените\n",
       {"1: Извените capital first in 2 -> Извините", "1: ИЗВЕНИТЕ capitals in 1 -> ИЗВИНИТЕ"}},
      {"a small first letter where the search text has a capital",
       "Москва\nПетербург\n\n",
       "из москва в тверь\n",
       {"1: москва small first in 1 -> петербург"}},
      {"the start of a longer word counts, as the pair would replace it too",
       "кот\nпёс\n\n",
       "Котлета\n",
       {"1: Кот capital first in 1 -> Пёс"}},
      {"inside a word, nothing", fix, "ПереИзвените и недоИЗВЕНИТЕ\n", {}},
      {"capitals that go on into a longer word, nothing", "ран\nрана\n\n", "РАНХиГС и РАНЫ\n", {}},
      {"capitals of one letter are only a capital first letter",
       "я\nмы\n\n",
       "Я и Я\n",
       {"1: Я capital first in 1 -> Мы"}},
      {"a search text in capitals has no other first letter",
       "СССР\nСоюз\n\n",
       "ссср, Ссср, сССР\n",
       {}},
      {"a text that is a search text of the list itself",
       fix + "Извените\nПростите\n\n",
       "Извените\n",
       {}},
      {"a text that a replacement holds, which the pairs may have written",
       "кот\n[КОТ]\n\nмосква\nМосква\n\n",
       "[КОТ] и КОТ, Москва\n",
       {}},
      {"a search text that does not begin with a letter", "(кот)\n(пёс)\n\n", "(Кот) (КОТ)\n", {}},
      {"a replacement that does not begin with a letter: no pair to add",
       "кот\n[КОТ]\n\n",
       "Кот\n",
       {"1: Кот capital first in 1"}},
      {"a pair that deletes has a pair that deletes to add",
       fix.substr(0, 17) + "\n\n",
       "Извените\n",
       {"1: Извените capital first in 1 -> "}},
      {"a replacement in capitals stays in capitals",
       "Сша\nСША\n\n",
       "в сша\n",
       {"1: сша small first in 1 -> США"}},
      {"of two pairs with the same search text, the first",
       "кот\nпёс\n\nкот\nтигр\n\n",
       "Кот\n",
       {"1: Кот capital first in 1 -> Пёс"}},
      {"pairs in list order",
       fix + "кот\nпёс\n\n",
       "Кот и ИЗВЕНИТЕ\n",
       {"1: ИЗВЕНИТЕ capitals in 1 -> ИЗВИНИТЕ", "4: Кот capital first in 1 -> Пёс"}},
      {"ё and its capital",
       "ёлка\nель\n\n",
       "Ёлка и ЁЛКА\n",
       {"1: Ёлка capital first in 1 -> Ель", "1: ЁЛКА capitals in 1 -> ЕЛЬ"}},
      {"nothing left", fix, "извините\n", {}},
  };
  for (const text_encoding encoding : russian_encodings)
    for (const case_row& row : rows)
      EXPECT_EQ(found_in(row.list, row.text, encoding), row.expected)
          << row.what << ", encoding " << static_cast<int>(encoding);
}

// A list of ASCII alone says nothing of the text's encoding: Latin letters have their cases,
// and a byte of 0x80 or more next to a text counts as a letter, so that nothing is counted there.
TEST(letter_case_check, a_list_of_ascii_finds_latin_letters_in_any_text) {
  struct case_row {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  const std::string list = "cat\ndog\n\n";
  // The literal with \xE6 is split before "Cat" because a hex escape takes every hex digit that
  // follows: unsplit, it would swallow the C and the a.
  const case_row rows[] = {
      {"Latin text",
       "Cat and CAT.\n",
       {"1: Cat capital first in 1 -> Dog", "1: CAT capitals in 1 -> DOG"}},
      {"beside a Russian letter in UTF-8", "жCat CATж\n", {}},
      {"beside one in Windows-1251",
       "\xE6"
       "Cat CAT\xE6\n",
       {}},
      {"after a line end", "x\r\nCat\r\n", {"1: Cat capital first in 1 -> Dog"}},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(found_in(list, row.text, text_encoding::ascii), row.expected) << row.what;
}

TEST(letter_case_check, only_the_first_megabyte_of_whole_lines_is_looked_at) {
  replacement_list list;
  list.take_bytes("cat\ndog\n\n");
  letter_case_check check(list, text_encoding::ascii);
  // 16 bytes a line: a megabyte holds 65,536 of them.
  const std::string line = "Cat is on a mat\n";
  std::string lines;
  // 40,000 lines of 16 bytes are 640,000 bytes, below the limit of 1,048,576; the same lines again
  // make 1,280,000, so the limit falls inside the second call.
  for (int i = 0; i < 40000; ++i) lines += line;
  check.look_at(lines);
  EXPECT_TRUE(check.looked_at_every_line());
  check.look_at(lines);
  EXPECT_FALSE(check.looked_at_every_line());
  // 40,000 lines from the first call and 25,536 from the second.
  EXPECT_EQ(check.lines_looked_at(), 65536u);
  ASSERT_EQ(check.pairs_left().size(), 1u);
  EXPECT_EQ(check.pairs_left()[0].left[0].lines, 65536u);
  // Once the limit has been reached, a later call must leave the count as it is.
  check.look_at(line);
  EXPECT_EQ(check.lines_looked_at(), 65536u);
}

TEST(letter_case_check, the_whole_text_is_every_line_even_when_it_fills_the_megabyte) {
  replacement_list list;
  list.take_bytes("cat\ndog\n\n");
  letter_case_check check(list, text_encoding::ascii);
  // The line of x and its line feed, then "Cat" and its own, come to exactly most_bytes_looked_at:
  // 1,048,571 + 5. A text that just fills the limit still counts as looked at in full.
  check.look_at(std::string(letter_case_check::most_bytes_looked_at - 5, 'x') + "\nCat\n");
  EXPECT_TRUE(check.looked_at_every_line());
  EXPECT_EQ(check.lines_looked_at(), 2u);
  EXPECT_EQ(check.pairs_left().size(), 1u);
}

// A line longer than a walk at once is walked alone, and one line is looked at however it
// comes: its texts count once.
TEST(letter_case_check, long_lines_and_lines_without_an_end) {
  replacement_list list;
  list.take_bytes("cat\ndog\n\n");
  letter_case_check check(list, text_encoding::ascii);
  // Three lines, the last without a line feed. The first holds "Cat" twice and must count once;
  // "CAT" at the very end must be found with no byte after it.
  check.look_at(std::string(100000, ' ') + "Cat Cat\nx\nCAT");
  EXPECT_EQ(check.lines_looked_at(), 3u);
  ASSERT_EQ(check.pairs_left().size(), 1u);
  // Fatal, as the lines below index both entries: the capital first letter at 0, the capitals at
  // 1.
  ASSERT_EQ(check.pairs_left()[0].left.size(), 2u);
  EXPECT_EQ(check.pairs_left()[0].left[0].lines, 1u);
  EXPECT_EQ(check.pairs_left()[0].left[1].lines, 1u);
}

TEST(letter_case_check, a_list_longer_than_a_hand_types_is_not_looked_at) {
  std::string bytes;
  // The <= makes 1,001 pairs, one more than most_pairs.
  for (std::size_t pair = 0; pair <= letter_case_check::most_pairs; ++pair)
    bytes += "cat" + std::to_string(pair) + "\ndog\n\n";
  replacement_list list;
  list.take_bytes(bytes);
  letter_case_check check(list, text_encoding::ascii);
  // "Cat1" is the pair "cat1" with a capital first letter, which a shorter list would report, so
  // the empty result comes from the list's length.
  check.look_at("Cat1\n");
  EXPECT_TRUE(check.pairs_left().empty());
}

TEST(letter_case_check, the_list_s_encoding_unless_the_text_tells_a_code_page_it_cannot) {
  struct case_row {
    text_encoding list;
    text_encoding text;
    text_encoding expected;
  };
  // A list with a definite encoding, ASCII included, keeps it whatever the text is. For the other
  // two the text decides if it names a code page; failing that, one_byte gives windows_1251 and
  // undecided gives utf8.
  const case_row rows[] = {
      {text_encoding::ascii, text_encoding::utf8, text_encoding::ascii},
      {text_encoding::utf8, text_encoding::windows_1251, text_encoding::utf8},
      {text_encoding::koi8_r, text_encoding::koi8_r, text_encoding::koi8_r},
      {text_encoding::dos_866, text_encoding::one_byte, text_encoding::dos_866},
      {text_encoding::one_byte, text_encoding::koi8_r, text_encoding::koi8_r},
      {text_encoding::one_byte, text_encoding::one_byte, text_encoding::windows_1251},
      {text_encoding::one_byte, text_encoding::ascii, text_encoding::windows_1251},
      {text_encoding::undecided, text_encoding::dos_866, text_encoding::dos_866},
      {text_encoding::undecided, text_encoding::undecided, text_encoding::utf8},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(encoding_for_letter_case(row.list, row.text), row.expected)
        << static_cast<int>(row.list) << " " << static_cast<int>(row.text);
}
