/*
 * Checks the exact Windows-1251 text that describe_working_file_failure builds, using one table of
 * failures paired with the sentences expected for them.
 */
#include "console_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "text_conversion.h"

TEST(console_dialogue, failures_are_described_in_plain_russian) {
  struct case_row {
    // Rows give only the leading values they need. After the cause come the system error number,
    // the name of the other file and the line of input.txt, so a member inserted among these would
    // shift the values in the rows.
    working_file_failure failure;
    std::u8string expected;
  };
  using operation = working_file_operation;
  using cause = failure_cause;
  // A line number is worded in two ways: with rewrite_line, 12 is the line that could not be
  // processed; with a failed read of list.txt, 3 goes in brackets as the place reached in
  // input.txt.
  const case_row rows[] = {
      {{"input.txt", operation::open_for_reading, cause::no_such_file},
       u8"не удалось открыть файл \"input.txt\": такого файла нет."},
      {{"list.txt", operation::open_for_reading, cause::no_access},
       u8"не удалось открыть файл \"list.txt\": нет доступа."},
      {{"list.txt", operation::read, cause::a_folder},
       u8"не удалось прочитать файл \"list.txt\": под этим именем папка, а не файл."},
      {{"output.txt", operation::open_for_writing, cause::busy},
       u8"не удалось открыть для записи файл \"output.txt\": файл занят другой программой."},
      {{"output.txt", operation::write, cause::no_space},
       u8"не удалось записать файл \"output.txt\": на диске не осталось места."},
      {{"input.txt", operation::read, cause::input_output},
       u8"не удалось прочитать файл \"input.txt\": ошибка чтения или записи на диске."},
      {{"output.txt", operation::write, cause::read_only_disk},
       u8"не удалось записать файл \"output.txt\": диск открыт только для чтения."},
      {{"output.txt", operation::write, cause::too_large},
       u8"не удалось записать файл \"output.txt\": файл стал слишком большим."},
      {{"input.txt", operation::read, cause::other, 4242},
       u8"не удалось прочитать файл \"input.txt\": системная ошибка номер 4242."},
      {{"output.txt", operation::open_for_writing, cause::same_file, 0, "list.txt"},
       u8"не удалось открыть для записи файл \"output.txt\": это тот же файл, что и \"list.txt\"."},
      {{"input.txt", operation::rewrite_line, cause::out_of_memory, 0, nullptr, 12},
       u8"не удалось обработать строку 12 файла \"input.txt\": не хватает памяти."},
      {{"list.txt", operation::read, cause::out_of_memory, 0, nullptr, 3},
       u8"не удалось прочитать файл \"list.txt\": не хватает памяти (на строке 3 файла \"input.txt\")."},
  };
  // The rows leave out the line feeds and the opening word that these messages share. Copying
  // through iterators keeps the UTF-8 bytes, since std::u8string does not convert to std::string.
  for (const case_row& row : rows)
    EXPECT_EQ(describe_working_file_failure(row.failure),
              "\n\n" + windows_1251_of("Ошибка: ") +
                  windows_1251_of(std::string(row.expected.begin(), row.expected.end())));
}
