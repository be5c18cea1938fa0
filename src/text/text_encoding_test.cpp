#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "code_pages.h"
#include "text_lines.h"

namespace {

// `utf8` in an 8-bit code page, by the tables that code_pages_test holds to the system's own
// conversions.
std::string in_code_page(std::string_view utf8, code_page page) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const utf8_character character = utf8_character_at(utf8, i);
    // Inverts `character_in` by trying each byte value, and the lowest match wins: ё, two bytes in
    // UTF-8, becomes the single byte 0xB8 in Windows-1251. A character the page lacks matches
    // nothing and is dropped from the result.
    for (unsigned byte = 0; byte < 0x100; ++byte) {
      if (character_in(page, static_cast<unsigned char>(byte)) == character.code_point) {
        bytes += static_cast<char>(byte);
        break;
      }
    }
    // The input must be valid UTF-8: an invalid sequence has length 0, and `i` would stop
    // advancing.
    i += character.length;
  }
  return bytes;
}

std::string in_encoding(std::string_view utf8, text_encoding encoding) {
  switch (encoding) {
    case text_encoding::windows_1251:
      return in_code_page(utf8, code_page::windows_1251);
    case text_encoding::dos_866:
      return in_code_page(utf8, code_page::dos_866);
    case text_encoding::koi8_r:
      return in_code_page(utf8, code_page::koi8_r);
    // UTF-8 needs no conversion, so the literal's own bytes are returned.
    default:
      return std::string(utf8);
  }
}

// The verdicts `ascii`, `one_byte` and `undecided` are left out, as no sample can be written in
// them.
constexpr text_encoding all_four[] = {text_encoding::utf8, text_encoding::windows_1251,
                                      text_encoding::dos_866, text_encoding::koi8_r};

}  // namespace

TEST(text_encoding, bytes_alone_tell_utf8_from_an_8_bit_code_page) {
  struct case_row {
    const char* what;
    std::string text;
    text_encoding expected;
  };
  // 0xB9 cannot start a UTF-8 sequence, so it counts as one invalid byte against fifty lines of
  // valid ones.
  std::string utf8_chapter = "Глава 1 \xB9 5\n";
  for (int line = 0; line < 50; ++line) utf8_chapter += "Кот сидел на окне и смотрел во двор.\n";
  const case_row rows[] = {
      {"nothing", "", text_encoding::ascii},
      {"ASCII", "plain text, long enough to be read eight bytes at a time", text_encoding::ascii},
      {"ASCII after a byte-order mark",
       "\xEF\xBB\xBF"
       "cat\ndog\n\n",
       text_encoding::ascii},
      {"Russian in UTF-8", "кот сидит", text_encoding::utf8},
      {"UTF-8 beyond Russian", "ёж 🦔 € «»", text_encoding::utf8},
      {"a UTF-8 text with a stray byte", utf8_chapter, text_encoding::utf8},
      {"ё → е in Windows-1251", "\xB8\n\xE5\n\n", text_encoding::one_byte},
      {"a sequence cut short", "\xD0", text_encoding::one_byte},
      {"an overlong form", "\xC0\xAF", text_encoding::one_byte},
      {"a surrogate", "\xED\xA0\x80", text_encoding::one_byte},
      {"past U+10FFFF", "\xF4\x90\x80\x80", text_encoding::one_byte},
  };
  // The mark has to go before scoring: its three bytes are all above 0x7F, and with them the
  // marked ASCII row could not come out as `ascii`.
  for (const case_row& row : rows)
    EXPECT_EQ(encoding_of(without_utf8_byte_order_mark(row.text)), row.expected) << row.what;
}

TEST(text_encoding, the_byte_order_mark_is_not_text) {
  // The literal is split because a hex escape takes in every hex digit after it, and a, b and c
  // are hex digits.
  EXPECT_EQ(without_utf8_byte_order_mark("\xEF\xBB\xBF"
                                         "abc"),
            "abc");
  EXPECT_EQ(without_utf8_byte_order_mark("abc"), "abc");
  // One mark is removed, not a run of them.
  EXPECT_EQ(without_utf8_byte_order_mark("\xEF\xBB\xBF\xEF\xBB\xBF"), "\xEF\xBB\xBF");
}

// Lists as people write them, in the four encodings: each is named right, never wrong.
TEST(text_encoding, short_lists_of_common_words_are_named_in_every_case) {
  // In Windows-1251, кот and дом are set aside against KOI8-R, which reads their bytes as
  // capitals. The first list still keeps 19 of its 25 letters for that comparison, well over the
  // minimum of 3.
  const char* lists[] = {
      "кот\nкошка\n\nсобака\nпёс\n\nдом\nдомик\n\n",
      "здравствуйте\r\nпривет\r\n\r\nспасибо\r\nблагодарю\r\n\r\n",
      "Москва\nПетербург\n\nИван\nПётр\n\n",
      "Сергей Иванович\nСергей Петрович\n\nДоброе утро\nДобрый день\n\n",
      "ВНИМАНИЕ\nВАЖНО\n\nОТВЕТ\nВОПРОС\n\n",
      "ООО РОМАШКА\nАО ВАСИЛЁК\n\nДОГОВОР\nСОГЛАШЕНИЕ\n\n",
  };
  for (const text_encoding encoding : all_four)
    for (const char* list : lists)
      EXPECT_EQ(encoding_of(in_encoding(list, encoding)), encoding)
          << list << " in encoding " << static_cast<int>(encoding);
}

// A single short word may be too little to name a code page, but what is named is right.
TEST(text_encoding, a_word_or_two_is_named_right_or_not_at_all) {
  const char* lists[] = {"кот\nпёс\n\n", "Кот\nПёс\n\n", "КОТ\nПЁС\n\n", "уже\nещё\n\n",
                         "ё\nе\n\n",     "сам",          "Лето",         "ОТПУСК"};
  for (const text_encoding encoding : all_four) {
    for (const char* list : lists) {
      const text_encoding found = encoding_of(in_encoding(list, encoding));
      // `undecided` is accepted because a few UTF-8 bytes can score less than the margin behind an
      // 8-bit reading.
      EXPECT_TRUE(found == encoding || found == text_encoding::one_byte ||
                  found == text_encoding::undecided)
          << list << " in encoding " << static_cast<int>(encoding) << " named "
          << static_cast<int>(found);
    }
  }
}

// Abbreviations in capitals follow no rule of Russian words, and a short word in capitals in
// Windows-1251 is one in small letters in KOI8-R (and the other way round): however many of
// them, with digits and Latin letters around, they name neither of those two. Among ordinary
// words they take nothing from the verdict.
TEST(text_encoding, abbreviations_name_no_code_page_that_ordinary_words_would) {
  struct case_row {
    const char* what;
    std::string list;
    // True demands the exact code page; false forbids naming Windows-1251 or KOI8-R.
    bool ordinary_words;
  };
  std::string company_names;
  // 14 letters a round make 14,000 high bytes, below the 131,072 at which a watch stops, so every
  // line is counted and then set aside.
  for (int line = 0; line < 1000; ++line) company_names += "ООО ДТП\nМЧС ЦБ ОАО\n\n";
  // ДТП на МКАД shows the split: in Windows-1251 its words and the second на are set aside against
  // KOI8-R, while Авария and дороге leave 12 letters to decide.
  const case_row rows[] = {
      {"one abbreviation", "ДТП", false},
      {"a pair", "ООО\nИП\n\n", false},
      {"three", "МЧС\nЦБ\n\nОАО\n\n\n", false},
      {"with digits", "ДТП 2023\nГОСТ 7.32\n\nФЗ-44\nТВ-3\n\n", false},
      {"with Latin letters", "МРТ/КТ\nОС Linux\n\n", false},
      {"of small and capital letters", "СПб\nВлГУ\n\n", false},
      {"a thousand lines of them", company_names, false},
      {"among ordinary words", "ДТП на МКАД\nАвария на дороге\n\n", true},
      {"spelt out", "МЧС\nминистерство по чрезвычайным ситуациям\n\n", true},
      {"long ones", "ГИБДД\nОСАГО\n\nСНИЛС\nЕГРЮЛ\n\n", true},
  };
  for (const case_row& row : rows) {
    for (const text_encoding encoding :
         {text_encoding::windows_1251, text_encoding::dos_866, text_encoding::koi8_r}) {
      const text_encoding found = encoding_of(in_encoding(row.list, encoding));
      // DOS 866 may be named even for abbreviations: its capitals are mostly not letters in the
      // other two pages, so such words are not set aside.
      if (row.ordinary_words)
        EXPECT_EQ(found, encoding) << row.what << " in encoding " << static_cast<int>(encoding);
      else if (encoding == text_encoding::dos_866)
        EXPECT_TRUE(found == encoding || found == text_encoding::one_byte)
            << row.what << " named " << static_cast<int>(found);
      else
        EXPECT_EQ(found, text_encoding::one_byte)
            << row.what << " in encoding " << static_cast<int>(encoding);
    }
  }
}

TEST(text_encoding, a_watch_looks_no_further_than_it_needs) {
  text_encoding_watch watch;
  const std::string line =
      in_code_page("Кот сидел на окне и смотрел во двор.\n", code_page::koi8_r);
  while (!watch.decided()) watch.look_at(line);
  EXPECT_EQ(watch.encoding(), text_encoding::koi8_r);
  // What comes after the sample is not looked at.
  for (int i = 0; i < 1000; ++i) watch.look_at("\xD0\x9A\xD0\xBE\xD1\x82");
  EXPECT_EQ(watch.encoding(), text_encoding::koi8_r);
  // Nor by a look at a whole text at once: a long list is told by its first few hundred KB,
  // whatever follows them.
  std::string text;
  while (text.size() < 2 * text_encoding_watch::enough_to_decide) text += line;
  const std::string utf8_line =
      "\xD0\x9A\xD0\xBE\xD1\x82 \xD1\x81\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBB\n";
  for (std::size_t lines = 10 * text.size() / utf8_line.size(); lines > 0; --lines)
    text += utf8_line;
  EXPECT_EQ(encoding_of(text), text_encoding::koi8_r);
}

TEST(text_encoding, only_known_encodings_that_differ_are_told) {
  using e = text_encoding;
  const e named[] = {e::utf8, e::windows_1251, e::dos_866, e::koi8_r};
  for (const e text : named)
    for (const e list : named) EXPECT_EQ(encodings_differ(text, list), text != list);
  // An 8-bit list of a code page not known beside UTF-8: its bytes cannot be UTF-8.
  EXPECT_TRUE(encodings_differ(e::utf8, e::one_byte));
  EXPECT_TRUE(encodings_differ(e::one_byte, e::utf8));
  // An unnamed 8-bit page might be the very page it is compared with, so no difference is
  // reported, in either order.
  for (const e other : {e::windows_1251, e::dos_866, e::koi8_r, e::one_byte}) {
    EXPECT_FALSE(encodings_differ(e::one_byte, other));
    EXPECT_FALSE(encodings_differ(other, e::one_byte));
  }
  // An unknown side silences the answer even beside UTF-8, which otherwise differs from every
  // 8-bit verdict.
  for (const e any :
       {e::ascii, e::utf8, e::windows_1251, e::dos_866, e::koi8_r, e::one_byte, e::undecided}) {
    for (const e unknown : {e::ascii, e::undecided}) {
      EXPECT_FALSE(encodings_differ(any, unknown));
      EXPECT_FALSE(encodings_differ(unknown, any));
    }
  }
}
