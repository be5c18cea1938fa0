/*
 * Compares the console's Russian texts byte for byte with what they are expected to be. The fixed
 * messages are measured and searched directly; for the others a test fills a failure or a
 * pass_report, hands it to one describe_ function and compares the answer with an expected text.
 * Expected texts are written in UTF-8 and go through windows_1251_of first, so a fault in the
 * conversion could cancel out on both sides; the test with literal bytes checks letters without
 * that risk. No state passes from one test to another, so their order does not matter.
 */
#include "console_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_conversion.h"

TEST(console_messages, each_message_has_its_length_in_windows_1251) {
  // One length for each instruction message, in the order of the messages. The loop runs to the
  // size of instruction_messages and not of this array, so a message added there needs its length
  // added here. Windows-1251 gives a letter one byte, so these are counts of characters, line ends
  // included; in UTF-8 each Cyrillic letter would count twice.
  const std::size_t lengths[] = {66, 50, 42, 52, 60, 77, 109, 110, 103, 89, 82, 37, 106, 82};
  for (std::size_t i = 0; i < instruction_messages.size(); ++i)
    EXPECT_EQ(instruction_messages[i].size(), lengths[i]) << "message " << i + 1;
  // The 65 takes in the two line ends the message begins with.
  EXPECT_EQ(completion_message.size(), 65u);
}

TEST(console_messages, line_ends_are_where_the_console_expects_them) {
  for (std::size_t i = 0; i < instruction_messages.size(); ++i) {
    EXPECT_EQ(instruction_messages[i].find('\r'), std::string_view::npos) << "message " << i + 1;
    // Leaves out the last message, the prompt, which must not end its line: with 14 messages, i =
    // 13 gives 14 < 14.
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
  // The first row takes both ends of the two runs of letters: А (U+0410) becomes 0xC0 and я
  // (U+044F) becomes 0xFF, both 0x350 lower. Ё and ё lie outside these runs in either encoding and
  // need bytes of their own, 0xA8 and 0xB8. ASCII, quotes and line end included, stays as it is,
  // and an empty text stays empty.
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
  // The texts stand in the order of the enumerators, since a value's position picks its text: red
  // is 0, none is 1, blue is 2. Being constexpr, the table, conversion included, must be
  // computable by the compiler.
  constexpr auto names = windows_1251_table<colour>(u8"красный", u8"", u8"синий");
  static_assert(names.size() == 3);
  EXPECT_EQ(names[colour::red], std::string(windows_1251(u8"красный")));
  // An empty text still takes its place in the table; were it dropped, blue would no longer find
  // its own word at position 2.
  EXPECT_EQ(names[colour::none], "");
  EXPECT_EQ(names[colour::blue], std::string(windows_1251(u8"синий")));
}

TEST(console_messages, failures_are_described_in_plain_russian) {
  struct case_row {
    // Filled by position in the rows: the file, the operation, the cause, the system's error
    // number, the other file's name, the line of input.txt being worked on, whether the last line
    // of the output may be cut short, the line of list.txt with the pair to blame, and the size
    // limit in bytes. Fields left out at the end keep their defaults, so a new field put in the
    // middle would shift the values of the longer rows.
    working_file_failure failure;
    // The middle of the message: the loop below adds the heading before it and the request to
    // press ENTER after it.
    std::u8string expected;
  };
  using operation = working_file_operation;
  using cause = failure_cause;
  // Begins with a space and continues a sentence, so the text before it must end without a full
  // stop. The text in `elsewhere` is a sentence of its own and follows a full stop.
  const std::u8string again = u8" и запустите программу снова.";
  const std::u8string elsewhere =
      u8" Скопируйте папку с программой на другой диск, например в «Документы», и запустите "
      u8"программу там.";
  const case_row rows[] = {
      {{"input.txt", operation::open_for_reading, cause::no_such_file},
       u8"не удалось открыть файл \"input.txt\": такого файла нет. Проверьте, что файл лежит в "
       u8"папке с программой, и запустите её снова."},
      {{"list.txt", operation::open_for_reading, cause::no_access},
       u8"не удалось открыть файл \"list.txt\": нет доступа. Скопируйте папку с программой туда, "
       u8"где у вас есть права на запись, например в «Документы», и запустите программу там."},
      {{"list.txt", operation::read, cause::a_folder},
       u8"не удалось прочитать файл \"list.txt\": под этим именем папка, а не файл. Переименуйте "
       u8"эту папку или перенесите её в другое место" +
           again},
      {{"output.txt", operation::open_for_writing, cause::busy},
       u8"не удалось открыть файл \"output.txt\" для записи: файл открыт в другой программе. "
       u8"Закройте его в той программе (например, в Word или Excel) и запустите эту программу "
       u8"снова."},
      {{"output.txt", operation::write, cause::no_space},
       u8"не удалось записать файл \"output.txt\": на диске не осталось места. Освободите место "
       u8"на диске" +
           again},
      {{"input.txt", operation::read, cause::input_output},
       u8"не удалось прочитать файл \"input.txt\": ошибка чтения или записи на диске. Возможно, "
       u8"диск или флешка неисправны: скопируйте папку с программой на другой диск и запустите "
       u8"программу там."},
      {{"output.txt", operation::write, cause::read_only_disk},
       u8"не удалось записать файл \"output.txt\": диск защищён от записи." + elsewhere},
      {{"output.txt", operation::write, cause::too_large},
       u8"не удалось записать файл \"output.txt\": файл стал слишком большим для этого диска. "
       u8"Разделите текст на несколько частей и обработайте их по очереди."},
      {{"input.txt", operation::read, cause::other, 4242},
       u8"не удалось прочитать файл \"input.txt\": системная ошибка номер 4242. Запустите "
       u8"программу снова; если ошибка повторится, скопируйте папку с программой на другой диск "
       u8"и запустите её там."},
      {{"output.txt", operation::open_for_writing, cause::same_file, 0, "list.txt"},
       u8"не удалось открыть файл \"output.txt\" для записи: это тот же файл, что и "
       u8"\"list.txt\". Удалите \"output.txt\" (программа создаст его заново)" +
           again},
      {{"input.txt", operation::rewrite_line, cause::out_of_memory, 0, nullptr, 12},
       u8"не удалось обработать строку 12 файла \"input.txt\": не хватает памяти. Закройте "
       u8"другие программы и запустите эту снова."},
      {{"list.txt", operation::read, cause::out_of_memory, 0, nullptr, 12345},
       u8"не удалось прочитать файл \"list.txt\": не хватает памяти при обработке строки "
       u8"12\u00A0345 файла \"input.txt\". Закройте другие программы и запустите эту снова."},
      {{"output.txt", operation::open_for_writing, cause::held_by_another_run},
       u8"не удалось открыть файл \"output.txt\" для записи: его держит другая копия этой "
       u8"программы, открытая в этой же папке. Закройте окно другой копии" +
           again},
      {{"output.txt", operation::write, cause::gone_during_the_run},
       u8"не удалось записать файл \"output.txt\": файл удалили или переименовали во время "
       u8"замены, результата в нём нет. Не трогайте \"output.txt\", пока идёт замена," +
           again},
      {{"list.txt", operation::read, cause::utf16},
       u8"не удалось прочитать файл \"list.txt\": он сохранён в кодировке UTF-16 (в Блокноте она "
       u8"называется «Юникод» или «UTF-16 LE»), а программа её не читает. Откройте его в "
       u8"Блокноте, выберите «Файл» > «Сохранить как», в поле «Кодировка» выберите ту же "
       u8"кодировку, в какой сохранён \"input.txt\" (если не знаете какая, выберите «UTF-8»), "
       u8"сохраните файл" +
           again},
      {{"output.txt", operation::open_for_writing, cause::no_reader},
       u8"не удалось открыть файл \"output.txt\" для записи: никто не читает этот файл (это "
       u8"канал или устройство, а не обычный файл). Удалите \"output.txt\"" +
           again},
      {{"input.txt", operation::rewrite_line, cause::line_too_long, 0, nullptr, 2, false, 82,
        std::size_t{256} << 20},
       u8"не удалось обработать строку 2 файла \"input.txt\": пары списка сделали бы её длиннее "
       u8"256 МБ — на паре со строки 82 файла \"list.txt\". Похоже, пары снова и снова удлиняют "
       u8"эту строку; то, что обработано до неё, записано. Исправьте эту пару" +
           again},
      {{"input.txt", operation::rewrite_line, cause::line_too_long, 0, nullptr, 2, false, 82,
        std::size_t{1} << 30},
       u8"не удалось обработать строку 2 файла \"input.txt\": пары списка сделали бы её длиннее "
       u8"1 ГБ — на паре со строки 82 файла \"list.txt\". Похоже, пары снова и снова удлиняют "
       u8"эту строку; то, что обработано до неё, записано. Исправьте эту пару" +
           again},
      {{"list.txt", operation::read, cause::list_too_large},
       u8"не удалось прочитать файл \"list.txt\": список замен слишком большой: программа "
       u8"берёт списки не больше 1 ГБ. Разделите список на части и обработайте текст с каждой "
       u8"из них по очереди."},
      {{"input.txt", operation::open_for_reading, cause::too_many_open_files},
       u8"не удалось открыть файл \"input.txt\": слишком много открытых файлов. Закройте лишние "
       u8"программы и запустите эту снова."},
      {{"output.txt", operation::write, cause::no_space, 0, nullptr, 0, true},
       u8"не удалось записать файл \"output.txt\": на диске не осталось места. Последняя строка "
       u8"в файле \"output.txt\" может быть оборвана на середине. Освободите место на диске" +
           again},
  };
  // The expected text is copied character by character into a std::string because std::u8string
  // does not convert to it; the bytes remain UTF-8 until windows_1251_of. The two leading line
  // ends are ASCII and need no conversion.
  for (const case_row& row : rows)
    EXPECT_EQ(describe_working_file_failure(row.failure),
              "\n\n" + windows_1251_of("Ошибка: ") +
                  windows_1251_of(std::string(row.expected.begin(), row.expected.end())) +
                  windows_1251_of("\nНажмите ENTER, чтобы закрыть программу."));
}

// Held ready for a run that has no memory to put it together: the same words.
TEST(console_messages, the_words_for_no_memory_at_all_are_those_of_the_failure) {
  // The right side is made in the ordinary way, not copied here as a text, so words changed on one
  // side alone fail this test.
  EXPECT_EQ(no_memory_to_start_with(),
            describe_working_file_failure({"input.txt", working_file_operation::open_for_reading,
                                           failure_cause::out_of_memory}));
}

// The summary counts what was done; with a text or a list still to fill it says nothing.
TEST(console_messages, the_summary_counts_only_a_run_with_something_to_do) {
  pass_report report;
  report.replacements = 12345;
  report.lines_changed = 12;
  report.lines = 40;
  EXPECT_EQ(describe_summary(report),
            windows_1251_of("\n\nЗамен: 12\u00A0345, изменено строк: 12 из 40."));
  // The counts set above stay in the report, so the empty answer comes from this flag and not from
  // zeros.
  report.list_mistakes.empty = true;
  EXPECT_EQ(describe_summary(report), "");
  // Cleared again so that the next answer depends on input_empty alone.
  report.list_mistakes.empty = false;
  report.input_empty = true;
  EXPECT_EQ(describe_summary(report), "");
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
  // The remainder past ten picks the form of the Russian noun: 11 pairs leave 1 пара, 13 leave 3
  // пары, 15 leave 5 пар. With 22 pairs 12 are left, which takes пар although it ends in 2, so a
  // choice by the last digit alone would fail. With no lines the answer must be quite empty,
  // without even a line end.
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
  // A report with nothing filled in means that no such line was met, and nothing is said.
  EXPECT_EQ(describe_list_still_being_written(report), "");
  report.first_line_with_a_list_still_being_written = 57;
  EXPECT_EQ(describe_list_still_being_written(report),
            windows_1251_of("\nФайл \"list.txt\" всё ещё записывала другая программа. Программа "
                            "не стала ждать дольше и, начиная со строки 57 файла \"input.txt\", "
                            "делала замены по списку в том виде, в каком он был тогда."));
}

TEST(console_messages, files_held_by_another_program_for_a_while_are_named_in_one_line) {
  struct case_row {
    std::vector<const char*> held;
    std::string expected;
  };
  // One file takes the singular throughout, two are joined by «и», and three take a comma before
  // the last «и». The last row is not in alphabetical order: names are told in the order the
  // report holds them.
  const case_row rows[] = {
      {{}, ""},
      {{"list.txt"},
       "\nФайл \"list.txt\" был занят другой программой, и пришлось подождать, пока "
       "он освободится."},
      {{"input.txt", "list.txt"},
       "\nФайлы \"input.txt\" и \"list.txt\" были заняты другой программой, и пришлось "
       "подождать, пока они освободятся."},
      {{"output.txt", "input.txt", "list.txt"},
       "\nФайлы \"output.txt\", \"input.txt\" и \"list.txt\" были заняты другой программой, и "
       "пришлось подождать, пока они освободятся."},
  };
  for (const case_row& row : rows) {
    pass_report report;
    report.files_held_for_a_while = row.held;
    EXPECT_EQ(describe_files_held_for_a_while(report), windows_1251_of(row.expected))
        << row.held.size();
  }
}

// The line is taken away by returning to the start of its row: it must hold one row of a
// console of 80 columns, which breaks at 79, for every working file.
TEST(console_messages, the_wait_for_a_held_file_fits_on_one_row) {
  for (const char* file : {"input.txt", "list.txt", "output.txt"}) {
    const std::string line = describe_wait_for_a_held_file(file);
    // Bytes stand for columns here, as Windows-1251 has one byte a character. The bound matters
    // most for output.txt, the longest of the three names.
    EXPECT_LE(line.size(), 79u) << file;
    // After a line end, returning to the start of the row would no longer reach the text to be
    // taken away.
    EXPECT_EQ(line.find('\n'), std::string::npos) << file;
    EXPECT_NE(line.find(std::string("\"") + file + '"'), std::string::npos) << file;
  }
}

namespace {

// A message's text as the program holds it: Windows-1251, the arrow in its own byte.
std::string held_as_a_message(const std::string& utf8) {
  std::string held;
  std::size_t from = 0;
  // Windows-1251 has no arrow, so the text is converted in pieces between arrows and
  // windows_1251_arrow is put where each one stood. `from` steps over all the bytes of the UTF-8
  // arrow, so the next piece begins on a whole character. For "«а» → «б»" the loop adds "«а» " and
  // the arrow, and the return adds " «б»".
  for (std::size_t arrow; (arrow = utf8.find("→", from)) != std::string::npos;
       from = arrow + std::string("→").size())
    held += windows_1251_of(utf8.substr(from, arrow - from)) + windows_1251_arrow;
  // The piece after the last arrow: the whole text when there is none, and nothing when the arrow
  // ends it.
  return held + windows_1251_of(utf8.substr(from));
}

// An entry of `left` holds the kind of change, the text as the input has it, the number of lines
// with it, and the replacement in the same letter case. For the last, std::nullopt and an empty
// string differ: the first leaves out the advice to add a pair, the second advises a pair that
// deletes.
pair_left_in_another_case pair_left(std::size_t line, const std::string& search,
                                    const std::string& replacement,
                                    std::vector<text_left_in_another_case> left) {
  return {line, search, replacement, std::move(left)};
}

}  // namespace

TEST(console_messages, search_texts_left_in_another_case_are_told_with_the_pair_to_add) {
  using change = letter_case_change;
  struct case_row {
    const char* what;
    std::vector<pair_left_in_another_case> pairs;
    // Told to the user just when every_line_looked_at is false: 25000 then gives «из первых 25
    // 000», while the rows with 200 and true show no such number.
    std::size_t lines_looked_at = 0;
    bool every_line_looked_at = true;
    // One warning for each pair, even where the pair left its text in two letter cases: these
    // share one sentence, and the advice turns to the plural.
    std::vector<std::string> expected;
  };
  const std::string fix = "Внимание: \"list.txt\", строка 4: пара «извените» → «извините» ";
  // The counts of lines try the noun's form: 1 and 21 take «строке», while 2, 3 and 11 take
  // «строках», so 11 must not be treated like 21.
  const case_row rows[] = {
      {"none", {}, 0, true, {}},
      {"a capital first letter",
       {pair_left(4, "извените", "извините",
                  {{change::first_letter_capital, "Извените", 21, "Извините"}})},
       200,
       true,
       {fix + "не заменила «Извените» с заглавной буквы в 21 строке. Если их нужно заменить "
              "тоже, добавьте пару «Извените» → «Извините»."}},
      {"capitals and a small first letter",
       {pair_left(4, "извените", "извините", {{change::capitals, "ИЗВЕНИТЕ", 3, "ИЗВИНИТЕ"}}),
        pair_left(7, "Москва", "Петербург",
                  {{change::first_letter_small, "москва", 1, "петербург"}})},
       200,
       true,
       {fix + "не заменила «ИЗВЕНИТЕ» прописными в 3 строках. Если их нужно заменить тоже, "
              "добавьте пару «ИЗВЕНИТЕ» → «ИЗВИНИТЕ».",
        "Внимание: \"list.txt\", строка 7: пара «Москва» → «Петербург» не заменила «москва» со "
        "строчной буквы в 1 строке. Если их нужно заменить тоже, добавьте пару «москва» → "
        "«петербург»."}},
      {"both, in the first lines of a long text",
       {pair_left(4, "извените", "извините",
                  {{change::first_letter_capital, "Извените", 21, "Извините"},
                   {change::capitals, "ИЗВЕНИТЕ", 2, "ИЗВИНИТЕ"}})},
       25000,
       false,
       {fix +
        "не заменила «Извените» с заглавной буквы в 21 строке и «ИЗВЕНИТЕ» прописными в 2 "
        "строках из первых 25\u00A0000. Если их нужно заменить тоже, добавьте пары «Извените» → "
        "«Извините» и «ИЗВЕНИТЕ» → «ИЗВИНИТЕ»."}},
      {"a replacement that does not begin with a letter",
       {pair_left(1, "кот", "[КОТ]", {{change::first_letter_capital, "Кот", 11, std::nullopt}})},
       200,
       true,
       {"Внимание: \"list.txt\", строка 1: пара «кот» → «[КОТ]» не заменила «Кот» с заглавной "
        "буквы в 11 строках."}},
      {"a pair that deletes",
       {pair_left(1, "ну", "", {{change::first_letter_capital, "Ну", 2, ""}})},
       200,
       true,
       {"Внимание: \"list.txt\", строка 1: пара «ну» → «» не заменила «Ну» с заглавной буквы в 2 "
        "строках. Если их нужно заменить тоже, добавьте пару «Ну» → «»."}},
  };
  for (const case_row& row : rows) {
    pass_report report;
    // The search texts and replacements above are UTF-8 literals, and the report has to say so for
    // them to be turned into Windows-1251 correctly.
    report.list_encoding = text_encoding::utf8;
    report.pairs_left_in_another_case = row.pairs;
    report.lines_looked_at_for_letter_case = row.lines_looked_at;
    report.every_line_looked_at_for_letter_case = row.every_line_looked_at;
    std::vector<std::string> expected;
    for (const std::string& warning : row.expected) expected.push_back(held_as_a_message(warning));
    // Comparing whole vectors checks the number and order of the warnings as well as their words.
    EXPECT_EQ(describe_pairs_left_in_another_case(report), expected) << row.what;
  }
}

TEST(console_messages, pairs_left_in_another_case_past_the_fifth_are_named_in_one_line) {
  struct case_row {
    std::size_t pairs;
    std::string expected_last;
  };
  const case_row rows[] = {
      {5,
       "Внимание: \"list.txt\", строка 13: пара «кот» → «пёс» не заменила «Кот» с заглавной "
       "буквы в 1 строке. Если их нужно заменить тоже, добавьте пару «Кот» → «Пёс»."},
      {6,
       "Внимание: \"list.txt\", строка 16: эта пара тоже не заменила свой текст, написанный с "
       "другой первой буквой или прописными."},
      {8,
       "Внимание: \"list.txt\", строки 16, 19 и 22: эти пары тоже не заменили свои тексты, "
       "написанные с другой первой буквой или прописными."},
      {26,
       "Внимание: \"list.txt\", строки 16, 19, 22, 25, 28 и ещё 16: эти пары тоже не заменили "
       "свои тексты, написанные с другой первой буквой или прописными."},
  };
  for (const case_row& row : rows) {
    pass_report report;
    report.list_encoding = text_encoding::utf8;
    for (std::size_t pair = 0; pair < row.pairs; ++pair)
      report.pairs_left_in_another_case.push_back(
          pair_left(3 * pair + 1, "кот", "пёс",
                    {{letter_case_change::first_letter_capital, "Кот", 1, "Пёс"}}));
    const std::vector<std::string> warnings = describe_pairs_left_in_another_case(report);
    // At most five warnings and the shared line: 5 pairs give 5, while 6, 8 and 26 give 6. This is
    // an ASSERT because back() below needs a vector that is not empty.
    ASSERT_EQ(warnings.size(), std::min<std::size_t>(row.pairs, 6)) << row.pairs;
    EXPECT_EQ(warnings.back(), held_as_a_message(row.expected_last)) << row.pairs;
  }
}
