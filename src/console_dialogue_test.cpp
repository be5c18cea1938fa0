#include "console_dialogue.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "windows_1251.h"

TEST(console_dialogue, failures_are_described_in_plain_russian) {
  struct case_row {
    working_file_failure failure;
    std::string expected;
  };
  using operation = working_file_operation;
  const case_row rows[] = {
      {{"input.txt", operation::open_for_reading, ENOENT},
       std::string(
           windows_1251(u8"\n\nОшибка: не удалось открыть файл \"input.txt\": такого файла нет."))},
      {{"list.txt", operation::open_for_reading, EACCES},
       std::string(
           windows_1251(u8"\n\nОшибка: не удалось открыть файл \"list.txt\": нет доступа."))},
      {{"list.txt", operation::read, EISDIR},
       std::string(windows_1251(
           u8"\n\nОшибка: не удалось прочитать файл \"list.txt\": под этим именем папка, а не файл."))},
      {{"output.txt", operation::open_for_writing, EPERM},
       std::string(windows_1251(
           u8"\n\nОшибка: не удалось открыть для записи файл \"output.txt\": нет доступа."))},
      {{"output.txt", operation::write, ENOSPC},
       std::string(windows_1251(
           u8"\n\nОшибка: не удалось записать файл \"output.txt\": на диске не осталось места."))},
      {{"input.txt", operation::read, EIO},
       std::string(windows_1251(
           u8"\n\nОшибка: не удалось прочитать файл \"input.txt\": ошибка чтения или записи на диске."))},
      {{"output.txt", operation::write, EROFS},
       std::string(windows_1251(
           u8"\n\nОшибка: не удалось записать файл \"output.txt\": диск открыт только для чтения."))},
      {{"input.txt", operation::read, 4242},
       std::string(windows_1251(
           u8"\n\nОшибка: не удалось прочитать файл \"input.txt\": системная ошибка номер 4242."))},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(describe_working_file_failure(row.failure), row.expected);
}
