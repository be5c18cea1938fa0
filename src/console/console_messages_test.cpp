#include "console_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_conversion.h"

TEST(console_messages, each_message_has_its_length_in_windows_1251) {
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
  const case_row rows[] = {
      {std::string(windows_1251(u8"АЯая")), "\xC0\xDF\xE0\xFF"},
      {std::string(windows_1251(u8"Ёё")), "\xA8\xB8"},
      {std::string(windows_1251(u8"Замена")), "\xC7\xE0\xEC\xE5\xED\xE0"},
      {std::string(windows_1251(u8"ENTER \"output\" :)\n")), "ENTER \"output\" :)\n"},
      {std::string(windows_1251(u8"")), ""},
  };
  for (const case_row& row : rows) EXPECT_EQ(row.converted, row.expected);
}

TEST(console_messages, a_table_of_words_gives_each_value_its_own_text) {
  enum class colour { red, none, blue };
  constexpr auto names = windows_1251_table<colour>(u8"красный", u8"", u8"синий");
  static_assert(names.size() == 3);
  EXPECT_EQ(names[colour::red], std::string(windows_1251(u8"красный")));
  EXPECT_EQ(names[colour::none], "");
  EXPECT_EQ(names[colour::blue], std::string(windows_1251(u8"синий")));
}

TEST(console_messages, failures_are_described_in_plain_russian) {
  struct case_row {
    working_file_failure failure;
    std::u8string expected;
  };
  using operation = working_file_operation;
  using cause = failure_cause;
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
      {{"output.txt", operation::open_for_writing, cause::held_by_another_run},
       u8"не удалось открыть для записи файл \"output.txt\": файл занят, вероятно, другой копией "
       u8"этой программы, запущенной в этой же папке."},
      {{"output.txt", operation::write, cause::gone_during_the_run},
       u8"не удалось записать файл \"output.txt\": файл удалили или переименовали во время "
       u8"замены, результата в нём нет."},
      {{"list.txt", operation::read, cause::utf16},
       u8"не удалось прочитать файл \"list.txt\": он в кодировке UTF-16 (\"Юникод\" в списке "
       u8"кодировок Блокнота), сохраните его в кодировке UTF-8 или ANSI."},
      {{"output.txt", operation::open_for_writing, cause::no_reader},
       u8"не удалось открыть для записи файл \"output.txt\": никто не читает этот файл (это "
       u8"канал или устройство, а не обычный файл)."},
      {{"input.txt", operation::rewrite_line, cause::line_too_long, 0, nullptr, 2, false, 82,
        std::size_t{256} << 20},
       u8"не удалось обработать строку 2 файла \"input.txt\": пары списка сделали бы её длиннее "
       u8"256 МБ — на паре со строки 82 файла \"list.txt\". Похоже, пары снова и снова удлиняют "
       u8"эту строку; то, что обработано до неё, записано."},
      {{"list.txt", operation::read, cause::list_too_large},
       u8"не удалось прочитать файл \"list.txt\": список замен слишком большой, программа "
       u8"берёт списки не больше 1 ГБ."},
      {{"input.txt", operation::open_for_reading, cause::too_many_open_files},
       u8"не удалось открыть файл \"input.txt\": слишком много открытых файлов, закройте лишние "
       u8"программы и запустите программу снова."},
      {{"output.txt", operation::write, cause::no_space, 0, nullptr, 0, true},
       u8"не удалось записать файл \"output.txt\": на диске не осталось места. Последняя строка "
       u8"в файле \"output.txt\" может быть оборвана на середине."},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(describe_working_file_failure(row.failure),
              "\n\n" + windows_1251_of("Ошибка: ") +
                  windows_1251_of(std::string(row.expected.begin(), row.expected.end())));
}

// Held ready for a run that has no memory to put it together: the same words.
TEST(console_messages, the_words_for_no_memory_at_all_are_those_of_the_failure) {
  EXPECT_EQ(no_memory_to_start_with(),
            describe_working_file_failure({"input.txt", working_file_operation::open_for_reading,
                                           failure_cause::out_of_memory}));
}

TEST(console_messages, names_at_most_ten_lines_of_pairs_that_replaced_nothing) {
  struct case_row {
    std::vector<std::size_t> lines;
    std::string expected;
  };
  std::vector<std::size_t> eleven, thirteen, fifteen, twenty_two;
  for (std::size_t pair = 0; pair < 22; ++pair) {
    if (pair < 11) eleven.push_back(3 * pair + 1);
    if (pair < 13) thirteen.push_back(3 * pair + 1);
    if (pair < 15) fifteen.push_back(3 * pair + 1);
    twenty_two.push_back(3 * pair + 1);
  }
  const std::string first_ten = "1, 4, 7, 10, 13, 16, 19, 22, 25, 28 файла \"list.txt\"";
  const case_row rows[] = {
      {{}, ""},
      {{4}, "\nНичего не заменила пара со строки 4 файла \"list.txt\"."},
      {{4, 10, 13}, "\nНичего не заменили пары со строк 4, 10, 13 файла \"list.txt\"."},
      {eleven, "\nНичего не заменили пары со строк " + first_ten + " (и ещё 1 пара)."},
      {thirteen, "\nНичего не заменили пары со строк " + first_ten + " (и ещё 3 пары)."},
      {fifteen, "\nНичего не заменили пары со строк " + first_ten + " (и ещё 5 пар)."},
      {twenty_two, "\nНичего не заменили пары со строк " + first_ten + " (и ещё 12 пар)."},
  };
  for (const case_row& row : rows) {
    pass_report report;
    report.lines_of_pairs_never_applied = row.lines;
    EXPECT_EQ(describe_pairs_never_applied(report), windows_1251_of(row.expected))
        << row.lines.size();
  }
}

TEST(console_messages, a_list_taken_while_still_being_written_is_told_with_its_first_line) {
  pass_report report;
  EXPECT_EQ(describe_list_still_being_written(report), "");
  report.first_line_with_a_list_still_being_written = 57;
  EXPECT_EQ(describe_list_still_being_written(report),
            windows_1251_of("\nФайл \"list.txt\" всё ещё записывала другая программа: со строки "
                            "57 файла \"input.txt\" список взят таким, каким был."));
}

TEST(console_messages, files_held_by_another_program_for_a_while_are_named_in_one_line) {
  struct case_row {
    std::vector<const char*> held;
    std::string expected;
  };
  const case_row rows[] = {
      {{}, ""},
      {{"list.txt"},
       "\nФайл \"list.txt\" был занят другой программой, и программа ждала, пока он "
       "освободится."},
      {{"input.txt", "list.txt"},
       "\nФайлы \"input.txt\" и \"list.txt\" были заняты другой программой, и программа ждала, "
       "пока они освободятся."},
      {{"output.txt", "input.txt", "list.txt"},
       "\nФайлы \"output.txt\", \"input.txt\" и \"list.txt\" были заняты другой программой, и "
       "программа ждала, пока они освободятся."},
  };
  for (const case_row& row : rows) {
    pass_report report;
    report.files_held_for_a_while = row.held;
    EXPECT_EQ(describe_files_held_for_a_while(report), windows_1251_of(row.expected))
        << row.held.size();
  }
}
