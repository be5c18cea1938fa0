// The dialogue and the files: what the program says, in which character set, what it waits
// for, and the three files it reads and writes, as a user meets them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "end_to_end_helpers.h"

namespace {

// The first run in a new folder says what it made and what to do next; a second run with
// the files still empty says that they are empty, with the same next step.
TEST(end_to_end, fresh_folder_gets_three_empty_files_and_all_fifteen_messages) {
  const std::string fill_both =
      " Вставьте в \"input.txt\" ваш текст, а в \"list.txt\" впишите пары замен, как сказано "
      "выше. Сохраните оба файла и запустите программу ещё раз.";
  temporary_folder folder;
  const program_result result = run_program(folder.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(result.standard_error,
            warnings_on_screen({"Программа создала в этой папке пустые файлы \"input.txt\" и "
                                "\"list.txt\"." +
                                fill_both}));
  for (const char* name : {"input.txt", "output.txt", "list.txt"}) {
    ASSERT_TRUE(folder.exists(name)) << name;
    EXPECT_EQ(folder.read(name), "") << name;
  }
  const program_result again = run_program(folder.path());
  EXPECT_EQ(
      again.standard_error,
      warnings_on_screen({"Внимание: файлы \"input.txt\" и \"list.txt\" пусты." + fill_both}));
}

// input.txt and list.txt are opened for reading only: ones that may be read are processed
// whatever else their mode forbids, and ones that may not be read end the run with an error
// and are never emptied on the way. Run as the user nobody, for whom the mode counts.
TEST(end_to_end, input_and_list_are_read_as_their_mode_allows_and_never_emptied) {
  struct case_row {
    const char* what;
    mode_t mode;
    int exit_status;
    std::string expected_output;
    std::string expected_error;
    std::string expected_output_txt;
  };
  const case_row rows[] = {
      {"read only: processed on every line", 0444, 0, on_console(whole_dialogue), "",
       as_written("dog one\ndog two\ndog three\n")},
      {"write only: an error, and neither is emptied", 0222, 1, on_console(instructions_on_screen),
       error_on_screen("не удалось открыть файл \"input.txt\": нет доступа."), ""},
  };
  const std::string input = "cat one\ncat two\ncat three\n";
  const std::string list = "cat\ndog\n\n";
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", input);
    folder.write("list.txt", list);
    chmod(folder.path_of("input.txt").c_str(), row.mode);
    chmod(folder.path_of("list.txt").c_str(), row.mode);
    program_options options;
    options.as_unprivileged_user = true;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, row.exit_status);
    EXPECT_EQ(result.standard_output, row.expected_output);
    EXPECT_EQ(result.standard_error, row.expected_error);
    EXPECT_EQ(folder.read("output.txt"), row.expected_output_txt);
    chmod(folder.path_of("input.txt").c_str(), 0644);
    chmod(folder.path_of("list.txt").c_str(), 0644);
    EXPECT_EQ(folder.read("input.txt"), input);
    EXPECT_EQ(folder.read("list.txt"), list);
  }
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

// A word typed before ENTER belongs to that ENTER: the second wait still waits. A program
// that had kept part of the line for it would end; one that waits sleeps reading the empty
// pipe of its standard input, which the test waits for.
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
  ASSERT_TRUE(wait_until(
      [&] { return program.waits_for_standard_input() || !program.still_running_after(0); }));
  EXPECT_TRUE(program.waits_for_standard_input()) << "the second wait did not wait";
  program.type("\n");
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(folder.read("output.txt"), as_written("dog\n"));
}

// Against the Linux program only: Windows takes its code pages from the system.
TEST(end_to_end_linux_only, messages_follow_the_locale_and_plain_ascii_locales_get_utf8) {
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
// Against the Linux program only: Windows takes its code pages from the system.
TEST(end_to_end_linux_only, messages_arrive_in_the_character_set_of_a_russian_locale) {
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

// Where iconv cannot convert from Windows-1251 (a system without its conversion modules, a
// static build, modules that could not be loaded), the program's own table converts the
// messages for a UTF-8 console: the dialogue and a failure's message read as they always do. A
// library preloaded into the program makes every iconv_open fail as it then fails.
// Against the Linux program only: Windows converts by the system's own calls.
TEST(end_to_end_linux_only, without_iconv_s_conversions_the_messages_are_still_readable) {
  for (const bool input_txt_a_folder : {false, true}) {
    SCOPED_TRACE(input_txt_a_folder ? "a failure" : "a whole run");
    temporary_folder folder;
    if (input_txt_a_folder)
      ASSERT_EQ(mkdir(folder.path_of("input.txt").c_str(), 0777), 0);
    else
      folder.write("input.txt", "cat one\ncat two\n");
    folder.write("list.txt", "cat\ndog\n\n");
    program_options options;
    options.environment = {
        "LC_ALL=C.UTF-8",           "LD_PRELOAD=" FAILING_CALLS_LIBRARY,
        "FAILING_CALLS_KIND=iconv", "FAILING_CALLS_AT=1",
        "FAILING_CALLS_FROM_ON=1",  "FAILING_CALLS_ERROR=" + std::to_string(EINVAL)};
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, input_txt_a_folder ? 1 : 0);
    EXPECT_EQ(result.standard_output, input_txt_a_folder ? instructions_on_screen : whole_dialogue);
    EXPECT_EQ(
        result.standard_error,
        input_txt_a_folder
            ? error_on_screen("не удалось открыть файл \"input.txt\": под этим именем папка, а "
                              "не файл.")
            : "");
  }
}

// Piped, a run long enough for the progress line gives exactly the dialogue.
// Past a second a terminal gets a progress line; redirected, nothing changes. output.txt is a
// FIFO that the test reads slowly, so that the pass lasts longer than that second on any
// machine.
// Against the Linux program only: a Windows program does not write a FIFO.
TEST(end_to_end_linux_only, redirected_output_stays_the_dialogue_on_a_long_run) {
  temporary_folder folder;
  std::string input;
  for (int line = 0; line < 100000; ++line) input += "кот сидит на окне\n";
  folder.write("input.txt", input);
  folder.write("list.txt", "кот\nпёс\n\n");
  const int output = output_txt_as_a_fifo_read_by_the_test(folder);
  ASSERT_GE(output, 0);
  running_program program(program_command(), folder.path(), {});
  ASSERT_TRUE(program_took_output_txt(program));
  std::string written;
  char buffer[512];
  // Held from the first output on, when the pass has surely begun.
  std::optional<std::chrono::steady_clock::time_point> held_from;
  while (!held_from ||
         std::chrono::steady_clock::now() - *held_from < std::chrono::milliseconds(1500)) {
    const ssize_t count = read(output, buffer, sizeof buffer);
    ASSERT_GT(count, 0) << "the pass ended before the test let it";
    if (!held_from) held_from = std::chrono::steady_clock::now();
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

// Against the Linux program only: Wine gives a Windows program its own streams.
TEST(end_to_end_linux_only, closed_standard_streams_do_not_take_the_files_place) {
  struct case_row {
    const char* what;
    bool output_closed;
  };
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

// Redirected, every message of a run is in one code page, a warning that quotes list.txt
// too: on a Russian Windows code page 866, with plain equivalents of what it lacks (the
// euro sign, guillemets, a dash); on a Windows whose code pages have no Cyrillic (an English
// one) UTF-8, with the line ends of Windows.
TEST(end_to_end_windows_only, redirected_messages_of_a_run_are_all_in_one_code_page) {
  // A text that holds « is quoted with „ and “, so that the quoting stays apart from it.
  std::string warning = list_warning(1, pair_unapplied("x", "€«—»", "один раз"));
  warning.replace(warning.find("«€«—»»"), std::string("«€«—»»").size(), "„€«—»“");
  // In Windows-1251, which has these characters, so that the warning quotes them as they are.
  const std::string list_quoting = "x\n" + windows_1251("€«—»") + "\n";
  struct case_row {
    const char* what;
    bool english_windows;
    std::string input;
    bool input_txt_is_a_folder;
    std::string list;
    int exit_status;
    std::string expected_output;
    std::string expected_error;
    std::string expected_output_txt;
  };
  const case_row rows[] = {
      {"English Windows, a run", true, "cat\n", false, "cat\ndog\n\n", 0,
       with_carriage_returns(whole_dialogue), "", "dog\r\n"},
      {"English Windows, an error", true, "", true, "cat\ndog\n\n", 1,
       with_carriage_returns(instructions_on_screen),
       with_carriage_returns("\n\nОшибка: не удалось открыть файл \"input.txt\": под этим "
                             "именем папка, а не файл. Переименуйте эту папку или перенесите её "
                             "в другое место и запустите программу снова.\nНажмите ENTER, чтобы "
                             "закрыть программу."),
       ""},
      {"Russian Windows, a warning", false, "x\n", false, list_quoting, 0,
       on_console(whole_dialogue), warnings_on_screen({warning}), "x\r\n"},
      {"English Windows, a warning", true, "x\n", false, list_quoting, 0,
       with_carriage_returns(whole_dialogue), with_carriage_returns("\n\n" + warning), "x\r\n"},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    if (row.input_txt_is_a_folder)
      mkdir(folder.path_of("input.txt").c_str(), 0777);
    else
      folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    program_options options;
    options.english_windows = row.english_windows;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, row.exit_status);
    EXPECT_EQ(result.standard_output, row.expected_output);
    EXPECT_EQ(result.standard_error, row.expected_error);
    EXPECT_EQ(folder.read("output.txt"), row.expected_output_txt);
  }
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

// output.txt renamed away or deleted while the program waits for ENTER: the file it took is no
// longer output.txt, and whatever it has become (the last result kept under another name, or
// made the new text or list) is never emptied; the result goes to a new output.txt.
// Against the Linux program only: Windows lets no one move a file held so.
TEST(end_to_end_linux_only, output_txt_moved_away_during_the_first_wait_is_never_emptied) {
  const auto renamed_to = [](const std::string& name) {
    return [name](const temporary_folder& folder) {
      std::filesystem::rename(folder.path_of("output.txt"), folder.path_of(name));
    };
  };
  struct case_row {
    const char* what;
    // Done to output.txt in the folder.
    std::function<void(const temporary_folder&)> act;
    std::string input;
    std::string list;
    std::string expected_output;
    // Where the last result is afterwards, or "" when it was deleted.
    std::string kept_as;
  };
  const case_row rows[] = {
      {"kept under another name", renamed_to("kept.txt"), "cat\n", "cat\ndog\n\n", "dog\n",
       "kept.txt"},
      {"deleted",
       [](const temporary_folder& folder) {
         std::filesystem::remove(folder.path_of("output.txt"));
       },
       "cat\n", "cat\ndog\n\n", "dog\n", ""},
      {"made the new text", renamed_to("input.txt"), "", "cat\ndog\n\n", "dog and dog\n",
       "input.txt"},
      {"made the new list", renamed_to("list.txt"), "cat\n", "", "dog\n", "list.txt"},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    const std::string last_result = row.kept_as == "list.txt"    ? "cat\ndog\n\n"
                                    : row.kept_as == "input.txt" ? "cat and cat\n"
                                                                 : "the last result\n";
    folder.write("output.txt", last_result);
    program_options options;
    options.standard_input = "";
    options.keep_standard_input_open = true;
    running_program program(program_command(), folder.path(), options);
    EXPECT_EQ(program.read_standard_output_until(instructions_on_screen), instructions_on_screen);
    row.act(folder);
    program.type("\n\n");
    const program_result result = program.finish();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    if (!row.kept_as.empty()) EXPECT_EQ(folder.read(row.kept_as), last_result);
    EXPECT_EQ(folder.read("output.txt"), row.expected_output);
  }
}

// The arguments: the program takes none, and answers one at once, before it touches a file.

// Every entry of `folder` by name, with the bytes of those that are files.
std::vector<std::pair<std::string, std::string>> contents_of(const temporary_folder& folder) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    contents.emplace_back(name, entry.is_regular_file() ? folder.read(name) : "(not a file)");
  }
  std::sort(contents.begin(), contents.end());
  return contents;
}

std::string help_on_screen() {
  return on_console_as_written(
      std::string("Замена текста по списку (replace-by-list " PROGRAM_VERSION ").\n"
                  "\n"
                  "Программа переписывает текст из файла \"input.txt\" в файл \"output.txt\",\n"
                  "заменяя в нём слова и фразы по списку замен из файла \"list.txt\".\n"
                  "Все три файла она ищет в текущей папке — в той, из которой её запустили.\n"
                  "Если \"input.txt\" или \"list.txt\" там нет, она создаёт его пустым;\n"
                  "\"output.txt\" создаётся заново при каждом запуске.\n"
                  "\n"
                  "Аргументов программа не принимает: запустите её без них, и она расскажет,\n"
                  "как составить список замен, и будет ждать нажатия ENTER.\n"
                  "\n") +
      (testing_a_windows_program() ? "  --help, -h, /?   эта справка\n"
                                   : "  --help, -h       эта справка\n") +
      "  --version        название и версия программы\n");
}

std::string unknown_argument_on_screen(const std::string& argument) {
  return on_console("Неизвестный аргумент \"" + argument +
                    "\": программа работает без аргументов. Справка: replace-by-list --help\n");
}

// Typed in a folder that holds the result of an earlier run: a run would empty output.txt
// and create input.txt and list.txt.
TEST(end_to_end, arguments_are_answered_at_once_and_leave_the_folder_as_it_was) {
  struct case_row {
    std::vector<std::string> arguments;
    int exit_status;
    std::string standard_output;
    std::string standard_error;
  };
  const bool windows = testing_a_windows_program();
  const case_row rows[] = {
      {{"--help"}, 0, help_on_screen(), ""},
      {{"-h"}, 0, help_on_screen(), ""},
      // A path on Linux, the usual question on Windows.
      {{"/?"},
       windows ? 0 : 2,
       windows ? help_on_screen() : "",
       windows ? "" : unknown_argument_on_screen("/?")},
      {{"--version"}, 0, on_console("replace-by-list " PROGRAM_VERSION "\n"), ""},
      {{"--verbose"}, 2, "", unknown_argument_on_screen("--verbose")},
      // Named in the console's character set, whatever the system passed it in.
      {{"список.txt"}, 2, "", unknown_argument_on_screen("список.txt")},
      {{"--help", "input.txt"}, 2, "", unknown_argument_on_screen("input.txt")},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.arguments.front() + (row.arguments.size() > 1 ? " ..." : ""));
    temporary_folder folder;
    folder.write("output.txt", "the result of an earlier run\n");
    const auto before = contents_of(folder);
    std::vector<std::string> command = program_command();
    command.insert(command.end(), row.arguments.begin(), row.arguments.end());
    program_options options;
    options.standard_input = "";
    options.keep_standard_input_open = true;
    running_program program(command, folder.path(), options);
    // Standard input stays open: a program that waited for ENTER would still be running.
    EXPECT_FALSE(program.still_running_after(60000)) << "the program waits";
    const program_result result = program.finish();
    EXPECT_EQ(result.exit_status, row.exit_status);
    EXPECT_EQ(result.standard_output, row.standard_output);
    EXPECT_EQ(result.standard_error, row.standard_error);
    EXPECT_EQ(contents_of(folder), before);
  }
}

}  // namespace
