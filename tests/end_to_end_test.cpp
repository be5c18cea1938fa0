// Runs the built program in a temporary folder as a user would: files in, ENTER typed,
// files and console bytes compared exactly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "console_text.h"
#include "program_run.h"
#include "temporary_folder.h"
#include "text_conversion.h"

namespace {

std::string windows_1251(const std::string& utf8) {
  return windows_1251_of(utf8);
}

// Every lone line feed made CR LF, as the Windows C runtime writes text.
std::string with_carriage_returns(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

// The bytes a console receives for `utf8_text`: UTF-8 on Linux under the tests' C.UTF-8
// locale, code page 866 with CR LF line ends on a Russian Windows.
std::string on_console(const std::string& utf8_text) {
  if (!testing_a_windows_program()) return utf8_text;
  return with_carriage_returns(converted(utf8_text, "UTF-8", "CP866"));
}

// output.txt as written on this platform: on Windows every line ends with CR LF.
std::string as_written(const std::string& text) {
  return testing_a_windows_program() ? with_carriage_returns(text) : text;
}

const std::string whole_dialogue = instructions_on_screen + completion_on_screen;

std::string error_on_screen(const std::string& what) {
  return on_console("\n\nОшибка: " + what);
}

TEST(end_to_end, fresh_folder_gets_three_empty_files_and_all_fifteen_messages) {
  temporary_folder folder;
  const program_result result = run_program(folder.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(result.standard_error, "");
  for (const char* name : {"input.txt", "output.txt", "list.txt"}) {
    ASSERT_TRUE(folder.exists(name)) << name;
    EXPECT_EQ(folder.read(name), "") << name;
  }
}

TEST(end_to_end, russian_text_in_windows_1251_is_rewritten_byte_for_byte) {
  temporary_folder folder;
  const std::string input =
      windows_1251("Кот сидел на окне.\r\nКот и кошка ели ёжиков.\r\nКонкатенация котов\r\n");
  const std::string list = windows_1251("Кот\r\nПёс\r\n\r\nёжиков\r\nЁЖИКОВ\r\n\r\n");
  folder.write("input.txt", input);
  folder.write("list.txt", list);
  folder.write("output.txt", "an old, long result that must go\n");
  const program_result result = run_program(folder.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(
      folder.read("output.txt"),
      windows_1251("Пёс сидел на окне.\r\nПёс и кошка ели ЁЖИКОВ.\r\nКонкатенация котов\r\n"));
  EXPECT_EQ(folder.read("input.txt"), input);
  EXPECT_EQ(folder.read("list.txt"), list);
}

TEST(end_to_end, messages_follow_the_locale_and_plain_ascii_locales_get_utf8) {
  if (testing_a_windows_program()) GTEST_SKIP() << "Windows takes its code pages from the system";
  struct case_row {
    std::vector<std::string> environment;
    std::string expected_output;
  };
  const case_row rows[] = {
      {{}, whole_dialogue},
      {{"LANG=C"}, whole_dialogue},
      {{"LC_ALL=POSIX"}, whole_dialogue},
      {{"LANG=C.UTF-8"}, whole_dialogue},
  };
  for (const case_row& row : rows) {
    temporary_folder folder;
    program_options options;
    options.environment = row.environment;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, row.expected_output)
        << (row.environment.empty() ? "" : row.environment[0]);
  }
}

// A locale of another character set, built into a folder of the test's own, shows that the
// messages are converted to it: a Cyrillic locale in code page 866 gets exactly the bytes a
// Russian Windows console gets, and one in Windows-1251 the bytes as the program holds them.
TEST(end_to_end, messages_arrive_in_the_character_set_of_a_russian_locale) {
  if (testing_a_windows_program()) GTEST_SKIP() << "Windows takes its code pages from the system";
  if (access("/usr/bin/localedef", X_OK) != 0) GTEST_SKIP() << "localedef is not installed";
  temporary_folder locales;
  struct case_row {
    const char* character_set;
    const char* iconv_name;
  };
  for (const case_row row :
       {case_row{"CP1251", "CP1251"}, case_row{"IBM866", "CP866"}, case_row{"KOI8-R", "KOI8-R"}}) {
    const std::string name = std::string("ru_RU.") + row.character_set;
    const std::string command = "/usr/bin/localedef -i ru_RU -f " + std::string(row.character_set) +
                                " " + locales.path_of(name) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !locales.exists(name))
      GTEST_SKIP() << "localedef could not build " << name;
    temporary_folder folder;
    program_options options;
    options.environment = {"LOCPATH=" + locales.path(), "LC_ALL=" + name};
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, converted(whole_dialogue, "UTF-8", row.iconv_name)) << name;
  }
}

TEST(end_to_end, working_file_failures_stop_the_pass_with_an_error_and_status_1) {
  struct case_row {
    const char* what;
    void (*prepare)(const temporary_folder&);
    bool as_unprivileged_user;
    std::string expected_error;
  };
  const case_row rows[] = {
      {"input.txt is a folder",
       [](const temporary_folder& f) {
         unlink(f.path_of("input.txt").c_str());
         mkdir(f.path_of("input.txt").c_str(), 0777);
       },
       false, "не удалось открыть файл \"input.txt\": под этим именем папка, а не файл."},
      {"list.txt is a folder",
       [](const temporary_folder& f) {
         unlink(f.path_of("list.txt").c_str());
         mkdir(f.path_of("list.txt").c_str(), 0777);
       },
       false, "не удалось открыть файл \"list.txt\": под этим именем папка, а не файл."},
      {"output.txt is a folder",
       [](const temporary_folder& f) {
         unlink(f.path_of("output.txt").c_str());
         mkdir(f.path_of("output.txt").c_str(), 0777);
       },
       false,
       "не удалось открыть для записи файл \"output.txt\": под этим именем папка, а не файл."},
      {"list.txt is a dangling link",
       [](const temporary_folder& f) {
         unlink(f.path_of("list.txt").c_str());
         symlink("gone.txt", f.path_of("list.txt").c_str());
       },
       false, "не удалось открыть файл \"list.txt\": такого файла нет."},
      {"list.txt may only be written",
       [](const temporary_folder& f) { chmod(f.path_of("list.txt").c_str(), 0222); }, true,
       "не удалось открыть файл \"list.txt\": нет доступа."},
      {"input.txt may not be touched at all",
       [](const temporary_folder& f) { chmod(f.path_of("input.txt").c_str(), 0); }, true,
       "не удалось открыть файл \"input.txt\": нет доступа."},
      {"output.txt may only be read",
       [](const temporary_folder& f) { chmod(f.path_of("output.txt").c_str(), 0444); }, true,
       "не удалось открыть для записи файл \"output.txt\": нет доступа."},
      {"the disk is full",
       [](const temporary_folder& f) {
         unlink(f.path_of("output.txt").c_str());
         symlink("/dev/full", f.path_of("output.txt").c_str());
       },
       false, "не удалось записать файл \"output.txt\": на диске не осталось места."},
      {"input.txt cannot be read",
       [](const temporary_folder& f) {
         unlink(f.path_of("input.txt").c_str());
         symlink("/proc/self/mem", f.path_of("input.txt").c_str());
       },
       false, "не удалось прочитать файл \"input.txt\": ошибка чтения или записи на диске."},
  };
  const std::string input = "кот\n";
  const std::string list = "кот\nпёс\n\n";
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    // Wine reports a failed read of that file in its own way.
    if (testing_a_windows_program() && std::string(row.what) == "input.txt cannot be read")
      continue;
    temporary_folder folder;
    folder.write("input.txt", input);
    folder.write("list.txt", list);
    folder.write("output.txt", "old\n");
    if (row.as_unprivileged_user && geteuid() == 0)
      for (const char* name : {"input.txt", "list.txt", "output.txt"})
        ASSERT_EQ(chown(folder.path_of(name).c_str(), 65534, 65534), 0);
    row.prepare(folder);
    program_options options;
    options.as_unprivileged_user = row.as_unprivileged_user;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, on_console(instructions_on_screen));
    EXPECT_EQ(result.standard_error, error_on_screen(row.expected_error));
    // Nothing is lost: the two files the program reads are as they were.
    chmod(folder.path_of("input.txt").c_str(), 0644);
    chmod(folder.path_of("list.txt").c_str(), 0644);
    if (std::string(row.what).find("input.txt") == std::string::npos)
      EXPECT_EQ(folder.read("input.txt"), input);
    if (std::string(row.what).find("list.txt") == std::string::npos ||
        std::string(row.what).find("written") != std::string::npos)
      EXPECT_EQ(folder.read("list.txt"), list);
  }
}

TEST(end_to_end, existing_files_without_read_access_are_never_emptied) {
  temporary_folder folder;
  folder.write("input.txt", "text\n");
  folder.write("list.txt", "a\nb\n\n");
  chmod(folder.path_of("input.txt").c_str(), 0222);
  chmod(folder.path_of("list.txt").c_str(), 0222);
  program_options options;
  options.as_unprivileged_user = true;
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 1);
  chmod(folder.path_of("input.txt").c_str(), 0644);
  chmod(folder.path_of("list.txt").c_str(), 0644);
  EXPECT_EQ(folder.read("input.txt"), "text\n");
  EXPECT_EQ(folder.read("list.txt"), "a\nb\n\n");
}

TEST(end_to_end, read_only_input_and_list_are_processed_on_every_line) {
  temporary_folder folder;
  folder.write("input.txt", "cat one\ncat two\ncat three\n");
  folder.write("list.txt", "cat\ndog\n\n");
  chmod(folder.path_of("input.txt").c_str(), 0444);
  chmod(folder.path_of("list.txt").c_str(), 0444);
  program_options options;
  options.as_unprivileged_user = true;
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(folder.read("output.txt"), as_written("dog one\ndog two\ndog three\n"));
}

TEST(end_to_end, closing_at_the_first_wait_leaves_output_empty_and_the_rest_unchanged) {
  temporary_folder folder;
  folder.write("input.txt", "cat\n");
  folder.write("list.txt", "cat\ndog\n\n");
  folder.write("output.txt", "a long result of an earlier run\n");
  program_options options;
  options.standard_input = "";
  options.keep_standard_input_open = true;
  running_program program(program_command(), folder.path(), options);
  EXPECT_EQ(program.read_standard_output_until(on_console(instructions_on_screen)),
            on_console(instructions_on_screen));
  program.kill_now();
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, -1);
  EXPECT_EQ(folder.read("output.txt"), "");
  EXPECT_EQ(folder.read("input.txt"), "cat\n");
  EXPECT_EQ(folder.read("list.txt"), "cat\ndog\n\n");
}

TEST(end_to_end, without_standard_input_the_waits_return_and_the_run_completes) {
  temporary_folder folder;
  folder.write("input.txt", "cat\n");
  folder.write("list.txt", "cat\ndog\n\n");
  program_options options;
  options.standard_input = "";
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(folder.read("output.txt"), as_written("dog\n"));
}

// The Windows C runtime ends a text-mode file at the first Ctrl-Z: nothing after one may
// be lost.
TEST(end_to_end, ctrl_z_bytes_are_text_like_any_other) {
  temporary_folder folder;
  folder.write("input.txt", "cat\x1A cat\r\nafter \x1A\x1A the end\r\n\x1A");
  folder.write("list.txt", "cat\r\ndog\r\n\r\n\x1A\r\n|\r\n\r\n");
  const program_result result = run_program(folder.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(folder.read("output.txt"), "dog| dog\r\nafter || the end\r\n|\r\n");
}

// On a Windows whose code pages have no Cyrillic, a file or a pipe gets the messages in
// UTF-8, with the line ends of Windows.
TEST(end_to_end, an_english_windows_gets_the_messages_in_utf8) {
  if (!testing_a_windows_program()) GTEST_SKIP() << "the code pages of Windows";
  program_options options;
  options.english_windows = true;
  temporary_folder folder;
  folder.write("input.txt", "cat\n");
  folder.write("list.txt", "cat\ndog\n\n");
  program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, with_carriage_returns(whole_dialogue));
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(folder.read("output.txt"), "dog\r\n");

  unlink(folder.path_of("input.txt").c_str());
  mkdir(folder.path_of("input.txt").c_str(), 0777);
  result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, with_carriage_returns(instructions_on_screen));
  EXPECT_EQ(result.standard_error,
            with_carriage_returns("\n\nОшибка: не удалось открыть файл \"input.txt\": под этим "
                                  "именем папка, а не файл."));
}

// Another Windows program holds the file open without sharing it.
TEST(end_to_end, a_file_held_by_another_program_is_named_as_busy) {
  if (!testing_a_windows_program()) GTEST_SKIP() << "sharing modes are those of Windows";
  struct case_row {
    const char* file;
    std::string expected_error;
  };
  const case_row rows[] = {
      {"output.txt",
       "не удалось открыть для записи файл \"output.txt\": файл занят другой программой."},
      {"input.txt", "не удалось открыть файл \"input.txt\": файл занят другой программой."},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.file);
    temporary_folder folder;
    const std::string input = "cat\n";
    const std::string list = "cat\ndog\n\n";
    folder.write("input.txt", input);
    folder.write("list.txt", list);
    program_options holding;
    holding.standard_input = "";
    holding.keep_standard_input_open = true;
    running_program holder(windows_helper_command({"hold", row.file, "60"}), folder.path(),
                           holding);
    ASSERT_NE(holder.read_standard_output_until("held").find("held"), std::string::npos);
    const program_result result = run_program(folder.path());
    holder.kill_now();
    holder.finish();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, error_on_screen(row.expected_error));
    EXPECT_EQ(folder.read("input.txt"), input);
    EXPECT_EQ(folder.read("list.txt"), list);
  }
}

std::string warnings_on_screen(const std::vector<std::string>& warnings) {
  std::string text = "\n";
  for (const std::string& warning : warnings) text += "\n" + warning;
  return on_console(text);
}

std::string list_warning(int line, const std::string& text) {
  return "Внимание: \"list.txt\", строка " + std::to_string(line) + ": " + text;
}

const std::string two_empty_lines =
    "пустая строка на месте заменяемого текста. Похоже, между парами две пустые строки, и все "
    "пары начиная с этой сдвинуты. Между парами нужна ровно одна пустая строка.";
const std::string separator_with_text =
    "третья строка пары не пустая, а должна быть пустой. Если выше пропущена строка, все пары "
    "начиная с этой сдвинуты. Если это заметка для себя, всё в порядке.";

std::string unapplied(const std::string& search, const std::string& replacement) {
  return "после пары \"" + search + "\" -> \"" + replacement +
         "\" нет ни одного символа, и программа её не применила. Поставьте после неё пустую "
         "строку (нажмите ENTER в конце списка).";
}

std::string encodings_warning(const std::string& in_utf8, const std::string& other) {
  return "Внимание: \"" + in_utf8 + "\" в кодировке UTF-8, а \"" + other +
         "\" в другой (вероятно, Windows-1251): заменяемые тексты с русскими буквами не "
         "найдутся. Сохраните оба файла в одной кодировке.";
}

// The list is read as it always was; what is added is a word on standard error when the
// list or the encodings are likely wrong, and nothing when they are right.
TEST(end_to_end, a_list_that_is_likely_wrong_gets_a_warning) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::string expected_output;
    std::vector<std::string> expected_warnings;
  };
  const case_row rows[] = {
      {"a correct list", "кот и пёс\n", "кот\nтигр\n\nпёс\nволк\n\n", "тигр и волк\n", {}},
      {"the last line of the list without a line end, as Notepad saves it",
       "кот\n",
       "кот\r\nтигр",
       "кот\n",
       {list_warning(1, unapplied("кот", "тигр"))}},
      {"two empty lines between pairs",
       "a c\n",
       "a\nb\n\n\nc\nd\n\n",
       "b c\n",
       {list_warning(4, two_empty_lines), list_warning(6, separator_with_text)}},
      {"a missing empty line",
       "a c d\n",
       "a\nb\nc\nd\n\n",
       "b c d\n",
       {list_warning(4, unapplied("d", "")), list_warning(3, separator_with_text)}},
      {"a list in UTF-8 beside a text in Windows-1251",
       windows_1251("кот\n"),
       "кот\nпёс\n\n",
       windows_1251("кот\n"),
       {encodings_warning("list.txt", "input.txt")}},
      {"a text in UTF-8 beside a list in Windows-1251",
       "кот\n",
       windows_1251("кот\nпёс\n\n"),
       "кот\n",
       {encodings_warning("input.txt", "list.txt")}},
      {"both in Windows-1251",
       windows_1251("кот\n"),
       windows_1251("кот\nпёс\n\n"),
       windows_1251("пёс\n"),
       {}},
      {"a plain ASCII list beside a text in Windows-1251",
       windows_1251("кот cat\n"),
       "cat\ndog\n\n",
       windows_1251("кот dog\n"),
       {}},
      {"a plain ASCII text beside a list in UTF-8",
       "cat\n",
       "кот\nпёс\n\ncat\ndog\n\n",
       "dog\n",
       {}},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error,
              row.expected_warnings.empty() ? "" : warnings_on_screen(row.expected_warnings));
    EXPECT_EQ(folder.read("output.txt"), as_written(row.expected_output));
  }
}

// Piped, a run long enough for the progress line gives exactly the dialogue.
// Past a second a terminal gets a progress line; redirected, nothing changes. output.txt is a
// FIFO that the test reads slowly, so that the pass lasts longer than that second on any
// machine.
TEST(end_to_end, redirected_output_stays_the_dialogue_on_a_long_run) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not write a FIFO";
  temporary_folder folder;
  std::string input;
  for (int line = 0; line < 100000; ++line) input += "кот сидит на окне\n";
  folder.write("input.txt", input);
  folder.write("list.txt", "кот\nпёс\n\n");
  ASSERT_EQ(mkfifo(folder.path_of("output.txt").c_str(), 0666), 0);
  running_program program(program_command(), folder.path(), {});
  // Opens when the program has opened its end, before its first message.
  const int output = open(folder.path_of("output.txt").c_str(), O_RDONLY);
  ASSERT_GE(output, 0);
  std::string written;
  char buffer[512];
  const auto held_from = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - held_from < std::chrono::milliseconds(1500)) {
    const ssize_t count = read(output, buffer, sizeof buffer);
    ASSERT_GT(count, 0) << "the pass ended before the test let it";
    written.append(buffer, count);
    usleep(20000);
  }
  for (ssize_t count; (count = read(output, buffer, sizeof buffer)) > 0;)
    written.append(buffer, count);
  close(output);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, whole_dialogue);
  EXPECT_EQ(result.standard_error, "");
  std::string expected;
  for (int line = 0; line < 100000; ++line) expected += "пёс сидит на окне\n";
  EXPECT_EQ(written, expected);
}

// Notepad's «Юникод»: rewriting such a file line by line would break it apart.
TEST(end_to_end, a_file_in_utf16_is_refused_and_nothing_is_written) {
  const std::string utf16_le = std::string(
      "\xFF\xFE"
      "c\0a\0t\0\r\0\n\0",
      12);
  const std::string utf16_be = std::string(
      "\xFE\xFF"
      "\0c\0a\0t\0\r\0\n",
      12);
  for (const std::string& utf16 : {utf16_le, utf16_be}) {
    for (const char* name : {"input.txt", "list.txt"}) {
      SCOPED_TRACE(std::string(name) + (utf16 == utf16_le ? ", little endian" : ", big endian"));
      temporary_folder folder;
      const std::string input = name == std::string("input.txt") ? utf16 : "cat\n";
      const std::string list = name == std::string("list.txt") ? utf16 : "cat\ndog\n\n";
      folder.write("input.txt", input);
      folder.write("list.txt", list);
      const program_result result = run_program(folder.path());
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.standard_error,
                error_on_screen("не удалось прочитать файл \"" + std::string(name) +
                                "\": он в кодировке UTF-16 (\"Юникод\" в списке кодировок "
                                "Блокнота), сохраните его в кодировке UTF-8 или ANSI."));
      EXPECT_EQ(folder.read("output.txt"), "");
      EXPECT_EQ(folder.read("input.txt"), input);
      EXPECT_EQ(folder.read("list.txt"), list);
    }
  }
}

// A word typed before ENTER belongs to that ENTER: the second wait still waits.
TEST(end_to_end, a_wait_takes_the_whole_typed_line) {
  temporary_folder folder;
  folder.write("input.txt", "cat\n");
  folder.write("list.txt", "cat\ndog\n\n");
  program_options options;
  options.standard_input = "да\n";
  options.keep_standard_input_open = true;
  running_program program(program_command(), folder.path(), options);
  EXPECT_EQ(program.read_standard_output_until(on_console(completion_on_screen)),
            on_console(whole_dialogue));
  EXPECT_TRUE(program.still_running_after(300)) << "the second wait did not wait";
  program.type("\n");
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(folder.read("output.txt"), as_written("dog\n"));
}

// Renames NAME.new over NAME.txt; under Wine the way a Windows editor does it.
void save_over(const temporary_folder& folder, const std::string& name) {
  const std::string from = name + ".new";
  const std::string to = name + ".txt";
  if (testing_a_windows_program()) {
    const program_result moved =
        run_command(windows_helper_command({"move", from, to}), folder.path());
    EXPECT_EQ(moved.exit_status, 0) << moved.standard_output;
  } else {
    EXPECT_EQ(rename(folder.path_of(from).c_str(), folder.path_of(to).c_str()), 0);
  }
}

// Editors save by writing a new file and renaming it over the old one; whatever is saved
// while the program waits for ENTER is what it processes.
TEST(end_to_end, files_saved_over_during_the_wait_are_the_files_processed) {
  temporary_folder folder;
  folder.write("input.txt", "OLD text\nOLD text\n");
  folder.write("list.txt", "OLD\nold\n\n");
  program_options options;
  options.standard_input = "";
  options.keep_standard_input_open = true;
  running_program program(program_command(), folder.path(), options);
  program.read_standard_output_until(on_console(instructions_on_screen));
  folder.write("input.new", "NEW text\nNEW text\n");
  folder.write("list.new", "NEW\nnew\n\n");
  for (const char* name : {"input", "list"}) save_over(folder, name);
  program.type("\n");
  program.read_standard_output_until(on_console(completion_on_screen));
  EXPECT_EQ(folder.read("output.txt"), as_written("new text\nnew text\n"));
  if (testing_a_windows_program()) {
    // input.txt is still open at the second wait (list.txt is closed between readings):
    // others may write either, and rename or delete it, meanwhile.
    for (const char* name : {"input.txt", "list.txt"}) {
      const program_result shared =
          run_command(windows_helper_command({"share", name}), folder.path());
      EXPECT_EQ(shared.exit_status, 0) << name << ": " << shared.standard_output;
    }
  }
  program.type("\n");
  EXPECT_EQ(program.finish().exit_status, 0);
}

TEST(end_to_end, closed_standard_streams_do_not_take_the_files_place) {
  struct case_row {
    const char* what;
    bool output_closed;
  };
  if (testing_a_windows_program()) GTEST_SKIP() << "Wine gives a Windows program its own streams";
  const std::string input(11000, 'c');
  for (const case_row row : {case_row{"standard input closed", false},
                             case_row{"standard input and output closed", true}}) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", input + "\n");
    folder.write("list.txt", "cc\nd\n\n");
    program_options options;
    options.standard_input_closed = true;
    options.standard_output_closed = row.output_closed;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, row.output_closed ? "" : whole_dialogue);
    EXPECT_EQ(folder.read("output.txt"), std::string(5500, 'd') + "\n");
  }
}

// A link from output.txt to one of the files the program reads: emptying it would destroy
// the user's text or list.
TEST(end_to_end, an_output_txt_that_is_input_txt_or_list_txt_is_left_alone) {
  struct case_row {
    const char* other;
    bool symbolic;
  };
  const std::string input = "cat\n";
  const std::string list = "cat\ndog\n\n";
  for (const case_row row : {case_row{"input.txt", true}, case_row{"input.txt", false},
                             case_row{"list.txt", true}, case_row{"list.txt", false}}) {
    SCOPED_TRACE(std::string(row.other) + (row.symbolic ? ", symbolic link" : ", hard link"));
    temporary_folder folder;
    folder.write("input.txt", input);
    folder.write("list.txt", list);
    if (row.symbolic)
      ASSERT_EQ(symlink(row.other, folder.path_of("output.txt").c_str()), 0);
    else
      ASSERT_EQ(link(folder.path_of(row.other).c_str(), folder.path_of("output.txt").c_str()), 0);
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, on_console(instructions_on_screen));
    EXPECT_EQ(result.standard_error,
              error_on_screen("не удалось открыть для записи файл \"output.txt\": это тот же файл, "
                              "что и \"" +
                              std::string(row.other) + "\"."));
    EXPECT_EQ(folder.read("input.txt"), input);
    EXPECT_EQ(folder.read("list.txt"), list);
  }
}

// input.txt is a pipe fed a line at a time, so the test knows which line the program is at.
TEST(end_to_end, a_list_deleted_during_the_pass_stops_it_at_that_line) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  folder.write("list.txt", "cat\ndog\n\n");
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  ASSERT_EQ(write(text, "cat one\n", 8), 8);
  wait_until([&] { return !folder.read("output.txt").empty(); });
  EXPECT_EQ(folder.read("output.txt"), "dog one\n");
  ASSERT_EQ(unlink(folder.path_of("list.txt").c_str()), 0);
  ASSERT_EQ(write(text, "cat two\n", 8), 8);
  close(text);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось открыть файл \"list.txt\": такого файла нет."));
  EXPECT_EQ(folder.read("output.txt"), "dog one\n");
}

// Every line gets the list as list.txt holds it when the line is processed, however it was
// changed. input.txt is a pipe fed a line at a time, and the test waits for each line's
// output before it changes the list.
TEST(end_to_end, each_line_gets_the_list_of_its_moment) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  const std::string list_txt = folder.path_of("list.txt");
  const auto modification_time = [&] {
    struct stat status;
    stat(list_txt.c_str(), &status);
    return status.st_mtim;
  };
  const auto set_times = [](const std::string& name, timespec time) {
    const timespec times[2] = {time, time};
    utimensat(AT_FDCWD, name.c_str(), times, 0);
  };
  struct step {
    const char* what;
    std::function<void()> change;
    std::string expected_line;
  };
  std::vector<step> steps = {
      {"the first reading", [&] { folder.write("list.txt", "x\nA\n\n"); }, "A"},
      {"the same size, right after the reading", [&] { folder.write("list.txt", "x\nB\n\n"); },
       "B"},
      {"the modification time put back",
       [&] {
         const timespec before = modification_time();
         folder.write("list.txt", "x\nC\n\n");
         set_times(list_txt, before);
       },
       "C"},
      {"a file with the old times renamed over it",
       [&] {
         folder.write("list.new", "x\nD\n\n");
         set_times(folder.path_of("list.new"), modification_time());
         rename(folder.path_of("list.new").c_str(), list_txt.c_str());
       },
       "D"},
      {"a longer list", [&] { folder.write("list.txt", "x\nEE\n\nE\nF\n\n"); }, "FF"},
      {"an unchanged list", [] {}, "FF"},
  };
  for (const char* text : {"G", "H", "I", "J", "K", "L"})
    steps.push_back(
        {"one of many same-size edits in a row",
         [&folder, text] { folder.write("list.txt", "x\n" + std::string(text) + "\n\n"); }, text});
  steps.push_back({"an emptied list", [&] { folder.write("list.txt", ""); }, "x"});

  steps[0].change();
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  std::string expected_output;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].what);
    if (i > 0) steps[i].change();
    ASSERT_EQ(write(text, "x\n", 2), 2);
    expected_output += steps[i].expected_line + "\n";
    wait_until([&] { return folder.read("output.txt").size() >= expected_output.size(); });
    ASSERT_EQ(folder.read("output.txt"), expected_output);
  }
  // A folder in the list's place: the error of a list that cannot be opened, at that line.
  ASSERT_EQ(unlink(list_txt.c_str()), 0);
  ASSERT_EQ(mkdir(list_txt.c_str(), 0777), 0);
  ASSERT_EQ(write(text, "x\n", 2), 2);
  close(text);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(
      result.standard_error,
      error_on_screen("не удалось открыть файл \"list.txt\": под этим именем папка, а не файл."));
  EXPECT_EQ(folder.read("output.txt"), expected_output);
}

TEST(end_to_end, a_write_that_fails_half_way_keeps_what_was_written) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a file size limit is a Linux limit";
  temporary_folder folder;
  std::string input;
  for (int line = 0; line < 1000; ++line) input += "line " + std::to_string(1000 + line) + "\n";
  folder.write("input.txt", input);
  program_options options;
  options.file_size_limit = 5000;
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось записать файл \"output.txt\": файл стал слишком большим."));
  EXPECT_EQ(folder.read("output.txt"), input.substr(0, 5000));
}

TEST(end_to_end, running_out_of_memory_is_reported) {
  if (testing_a_windows_program()) GTEST_SKIP() << "an address-space limit is a Linux limit";
#if PROGRAM_UNDER_TEST_IS_SANITIZED
  GTEST_SKIP() << "a sanitized program needs far more address space than any limit";
#endif  // PROGRAM_UNDER_TEST_IS_SANITIZED
  temporary_folder folder;
  std::string long_line;
  for (int i = 0; i < 4000000; ++i) long_line += "ab";
  folder.write("input.txt", "first ab\n" + long_line + "\nlast\n");
  // Each replacement makes the line longer and puts a new occurrence in: it would grow
  // until the work bound, to several times the memory allowed.
  folder.write("list.txt", "ab\nbbaa\n\n");
  program_options options;
  options.address_space_limit = 64 << 20;
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, instructions_on_screen);
  EXPECT_EQ(
      result.standard_error,
      error_on_screen("не удалось обработать строку 2 файла \"input.txt\": не хватает памяти."));
  const std::string output = folder.read("output.txt");
  EXPECT_EQ(output.substr(0, 6), "first ");
  EXPECT_EQ(output.find('\n'), output.size() - 1);
}

// Redirected, every message of a run is in one code page, a warning that quotes list.txt
// too: on a Russian Windows code page 866, with plain equivalents of what it lacks (the
// euro sign, guillemets, a dash), on an English one UTF-8.
TEST(end_to_end, redirected_messages_of_a_run_are_all_in_one_code_page) {
  if (!testing_a_windows_program()) GTEST_SKIP() << "the code pages of Windows";
  struct case_row {
    const char* what;
    bool english_windows;
    std::string expected_output;
    std::string expected_error;
  };
  const case_row rows[] = {
      {"Russian Windows", false, on_console(whole_dialogue),
       warnings_on_screen({list_warning(1, unapplied("x", "EUR\"-\""))})},
      {"English Windows", true, with_carriage_returns(whole_dialogue),
       with_carriage_returns("\n\n" + list_warning(1, unapplied("x", "€«—»")))},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", "x\n");
    // In Windows-1251, which has these characters, so that the warning quotes them as they are.
    folder.write("list.txt", "x\n" + windows_1251("€«—»") + "\n");
    program_options options;
    options.english_windows = row.english_windows;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, row.expected_output);
    EXPECT_EQ(result.standard_error, row.expected_error);
    EXPECT_EQ(folder.read("output.txt"), as_written("x\n"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string wine_folder;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--wine=", 0) == 0)
      wine_folder = argument.substr(7);
    else
      program = argument;
  }
  if (program.empty()) {
    std::fprintf(stderr, "usage: %s [gtest options] [--wine=PREFIXES_FOLDER] PROGRAM\n", argv[0]);
    return 2;
  }
  // The program starts in a folder of its own, so a relative path would no longer lead to it.
  set_program_under_test(std::filesystem::absolute(program).string(), wine_folder);
  return RUN_ALL_TESTS();
}
