/*
 * Pins the console messages byte for byte where a change would show: their lengths, their line
 * ends and the conversion of letters to Windows-1251.
 */
#include "console_messages.h"

#include <gtest/gtest.h>

#include <string>

TEST(console_messages, each_message_has_its_length_in_windows_1251) {
  // Lengths are in bytes, one per character, in the order of instruction_messages. Message 12 has
  // 37 with its line feed; in UTF-8 its 26 Cyrillic letters would take two bytes each and make it
  // 63.
  const std::size_t lengths[] = {66, 50, 42, 52, 60, 77, 109, 110, 103, 89, 82, 37, 106, 82};
  for (std::size_t i = 0; i < instruction_messages.size(); ++i)
    EXPECT_EQ(instruction_messages[i].size(), lengths[i]) << "message " << i + 1;
  EXPECT_EQ(completion_message.size(), 65u);
}

TEST(console_messages, line_ends_are_where_the_console_expects_them) {
  for (std::size_t i = 0; i < instruction_messages.size(); ++i) {
    EXPECT_EQ(instruction_messages[i].find('\r'), std::string_view::npos) << "message " << i + 1;
    if (i + 1 < instruction_messages.size()) {
      EXPECT_EQ(instruction_messages[i].back(), '\n') << "message " << i + 1;
    }
  }
  // The cursor stays behind the prompt, and the completion starts on a line of its own.
  EXPECT_EQ(instruction_messages[13].back(), '.');
  EXPECT_EQ(completion_message.substr(0, 2), "\n\n");
  EXPECT_EQ(completion_message.back(), '.');
}

TEST(console_messages, letters_get_their_windows_1251_bytes) {
  struct case_row {
    std::string converted;
    std::string expected;
  };
  // Ё and ё have a row of their own because their codes, A8 and B8, lie outside the unbroken run
  // from C0 to FF that holds the other Russian letters.
  const case_row rows[] = {
      {std::string(windows_1251(u8"АЯая")), "\xC0\xDF\xE0\xFF"},
      {std::string(windows_1251(u8"Ёё")), "\xA8\xB8"},
      {std::string(windows_1251(u8"Замена")), "\xC7\xE0\xEC\xE5\xED\xE0"},
      {std::string(windows_1251(u8"ENTER \"output\" :)\n")), "ENTER \"output\" :)\n"},
      {std::string(windows_1251(u8"")), ""},
  };
  for (const case_row& row : rows) EXPECT_EQ(row.converted, row.expected);
}
