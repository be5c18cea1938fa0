/*
 * Checks the encoding detection from three sides: whole texts through encoding_of, text given
 * piece by piece to a text_encoding_watch to see when its answer becomes final, and pairs of
 * answers through encodings_differ. The tests share no state. Readable Russian literals serve as
 * UTF-8 input, while \x escapes spell out code page bytes and broken sequences.
 */
#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>

TEST(text_encoding, tells_utf8_from_an_8_bit_code_page) {
  struct case_row {
    std::string text;
    text_encoding expected;
  };
  const case_row rows[] = {
      {"", text_encoding::ascii},
      {"plain text, long enough to be read eight bytes at a time", text_encoding::ascii},
      {"кот сидит", text_encoding::utf8},
      {"ёж 🦔 €", text_encoding::utf8},
      {"\xEA\xEE\xF2", text_encoding::not_utf8},  // кот in Windows-1251
      {"abcdefgh\xEA\xEE\xF2 abcdefgh", text_encoding::not_utf8},
      {"кот \xEA\xEE\xF2", text_encoding::not_utf8},
      {"\xD0", text_encoding::not_utf8},              // cut short
      {"\xC0\xAF", text_encoding::not_utf8},          // overlong
      {"\xED\xA0\x80", text_encoding::not_utf8},      // a surrogate
      {"\xF4\x90\x80\x80", text_encoding::not_utf8},  // past U+10FFFF
  };
  for (const case_row& row : rows) EXPECT_EQ(encoding_of(row.text), row.expected) << row.text;
}

TEST(text_encoding, a_watch_decides_once_and_then_stops_looking) {
  text_encoding_watch watch;
  watch.look_at("abc");
  EXPECT_EQ(watch.encoding(), text_encoding::ascii);
  watch.look_at("кот");
  EXPECT_EQ(watch.encoding(), text_encoding::utf8);
  EXPECT_FALSE(watch.decided());
  // One invalid piece overrides the valid UTF-8 before it, and the valid piece after it must not
  // turn the answer back.
  watch.look_at("\xEA\xEE\xF2");
  EXPECT_TRUE(watch.decided());
  watch.look_at("кот");
  EXPECT_EQ(watch.encoding(), text_encoding::not_utf8);
}

TEST(text_encoding, a_long_text_in_utf8_is_decided_without_reading_it_all) {
  text_encoding_watch watch;
  std::string line;
  // 4096 / 3 is 1365 in whole numbers, so the line holds 4095 Russian letters, one short of the
  // limit; three more make 4098 and settle the answer.
  for (std::size_t i = 0; i < text_encoding_watch::enough_to_decide / 3; ++i) line += "кот";
  watch.look_at(line);
  EXPECT_FALSE(watch.decided());
  watch.look_at("кот");
  EXPECT_TRUE(watch.decided());
  watch.look_at("\xEA\xEE\xF2");
  EXPECT_EQ(watch.encoding(), text_encoding::utf8);
}

TEST(text_encoding, only_utf8_beside_an_8_bit_code_page_differs) {
  using e = text_encoding;
  EXPECT_TRUE(encodings_differ(e::utf8, e::not_utf8));
  EXPECT_TRUE(encodings_differ(e::not_utf8, e::utf8));
  // ascii fits beside either encoding, so it never counts as a difference, whichever argument it
  // is.
  for (const e same : {e::ascii, e::utf8, e::not_utf8}) {
    EXPECT_FALSE(encodings_differ(same, same));
    EXPECT_FALSE(encodings_differ(e::ascii, same));
    EXPECT_FALSE(encodings_differ(same, e::ascii));
  }
}
