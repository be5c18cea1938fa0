// Runs the built program in a temporary folder as a user would: files in, ENTER typed,
// files and console bytes compared exactly.
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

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

// Makes output.txt a FIFO and opens its reading end at once, before the program starts, as a
// program that reads the result would be there: the program takes output.txt without waiting,
// so a reader that comes later may come too late. A read before the program has opened its end
// would find no writer and so the end: the program opens it before its first message, which
// the test waits for (program_took_output_txt).
int output_txt_as_a_fifo_read_by_the_test(const temporary_folder& folder) {
  const std::string path = folder.path_of("output.txt");
  if (mkfifo(path.c_str(), 0666) != 0) return -1;
  // Not left open in the program, which would then read its own output.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader >= 0) fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  return reader;
}

bool program_took_output_txt(running_program& program) {
  const std::string instructions = on_console(instructions_on_screen);
  return program.read_standard_output_until(instructions) == instructions;
}

std::string error_on_screen(const std::string& what) {
  return on_console("\n\nОшибка: " + what);
}

TEST(end_to_end, fresh_folder_gets_three_empty_files_and_all_fifteen_messages) {
  temporary_folder folder;
  const program_result result = run_program(folder.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(result.standard_error,
            on_console("\n\nВнимание: файл \"list.txt\" пуст, заменять нечего.\nВнимание: файл "
                       "\"input.txt\" пуст, обрабатывать нечего."));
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

// The instructions invite the user to close the window instead of pressing ENTER: the result
// of the last run is still there afterwards, and so is everything else.
TEST(end_to_end, closing_at_the_first_wait_leaves_every_file_as_it_was) {
  struct case_row {
    const char* what;
    int signal;
  };
  for (const case_row row : {case_row{"the window closed (SIGHUP)", SIGHUP},
                             case_row{"the program killed", SIGKILL}}) {
    SCOPED_TRACE(row.what);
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
    program.send_signal(row.signal);
    const program_result result = program.finish();
    EXPECT_EQ(result.exit_status, -1);
    EXPECT_EQ(folder.read("output.txt"), "a long result of an earlier run\n");
    EXPECT_EQ(folder.read("input.txt"), "cat\n");
    EXPECT_EQ(folder.read("list.txt"), "cat\ndog\n\n");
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

// Another Windows program holds a file open without sharing it, for longer than a moment:
// the file is named as busy. A second copy of this program is told apart by the mark only it
// makes on the folder, so whatever else holds output.txt is another program.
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
      {"list.txt", "не удалось открыть файл \"list.txt\": файл занят другой программой."},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.file);
    temporary_folder folder;
    const std::string input = "cat\n";
    const std::string list = "cat\ndog\n\n";
    folder.write("input.txt", input);
    folder.write("list.txt", list);
    folder.write("output.txt", "an earlier result\n");
    program_options holding;
    holding.standard_input = "";
    holding.keep_standard_input_open = true;
    running_program holder(windows_helper_command({"hold", row.file}), folder.path(), holding);
    ASSERT_NE(holder.read_standard_output_until("held").find("held"), std::string::npos);
    const program_result result = run_program(folder.path());
    holder.type("\n");
    holder.finish();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, error_on_screen(row.expected_error));
    EXPECT_EQ(folder.read("input.txt"), input);
    EXPECT_EQ(folder.read("list.txt"), list);
    EXPECT_EQ(folder.read("output.txt"), "an earlier result\n");
  }
}

// Tells what happens to the files of a folder, by inotify: with IN_OPEN every opening (Wine
// opens a file on the system it runs on before it applies Windows' sharing rules, so a look
// that a holder refuses is seen too); with IN_CLOSE_NOWRITE every reading that ends, which the
// test's own writes never are. A test is woken by it rather than polling.
class folder_events_watch {
 public:
  folder_events_watch(const std::string& folder, std::uint32_t events)
      : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (descriptor_ < 0 || inotify_add_watch(descriptor_, folder.c_str(), events) < 0)
      throw std::runtime_error("inotify is not available");
  }
  ~folder_events_watch() { close(descriptor_); }
  folder_events_watch(const folder_events_watch&) = delete;
  folder_events_watch& operator=(const folder_events_watch&) = delete;

  // Whether it happened to `name` since the last call; forgets all the rest.
  bool happened_to_since_last_asked(const std::string& name) {
    bool happened = false;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t size; (size = read(descriptor_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name) == name) happened = true;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return happened;
  }

  // Blocks until it happens to `name` after the last call (or a minute has passed).
  bool wait_for(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!happened_to_since_last_asked(name)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd watched = {descriptor_, POLLIN, 0};
      poll(&watched, 1, static_cast<int>(left.count()));
    }
    return true;
  }

 private:
  int descriptor_;
};

// An antivirus scan, a sync client or an editor saving holds a file without sharing it for a
// moment: the program waits that out. The holder lets go once the program has met the hold.
TEST(end_to_end, a_file_held_for_a_moment_is_waited_out) {
  if (!testing_a_windows_program()) GTEST_SKIP() << "sharing modes are those of Windows";
  for (const char* file : {"list.txt", "input.txt", "output.txt"}) {
    SCOPED_TRACE(file);
    temporary_folder folder;
    folder.write("input.txt", "cat one\ncat two\n");
    folder.write("list.txt", "cat\ndog\n\n");
    folder_events_watch openings(folder.path(), IN_OPEN);
    program_options holding;
    holding.standard_input = "";
    holding.keep_standard_input_open = true;
    running_program holder(windows_helper_command({"hold", file}), folder.path(), holding);
    ASSERT_NE(holder.read_standard_output_until("held").find("held"), std::string::npos);
    program_options options;
    options.standard_input = "";
    options.keep_standard_input_open = true;
    running_program program(program_command(), folder.path(), options);
    EXPECT_EQ(program.read_standard_output_until(on_console(instructions_on_screen)),
              on_console(instructions_on_screen));
    openings.happened_to_since_last_asked("");
    program.type("\n");
    ASSERT_TRUE(openings.wait_for(file));
    holder.type("\n");
    holder.finish();
    program.type("\n");
    const program_result result = program.finish();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(folder.read("output.txt"), as_written("dog one\ndog two\n"));
  }
}

// What the Windows program writes to a redirected stream on a Russian Windows: code page 866
// with CR LF, the characters that 866 lacks written as their plain equivalents, the program's
// own and not the system's best fit, so that a log reads the same on every Windows.
std::string on_console_as_written(const std::string& utf8_text) {
  if (!testing_a_windows_program()) return utf8_text;
  const std::pair<std::string, std::string> plain_equivalents[] = {
      {"«", "\""}, {"»", "\""}, {"„", "\""}, {"“", "\""}, {"…", "..."},
      {"—", "-"},  {"–", "-"},  {"€", "EUR"}};
  std::string text = utf8_text;
  for (const auto& [character, plain] : plain_equivalents)
    for (std::size_t at; (at = text.find(character)) != std::string::npos;)
      text.replace(at, character.size(), plain);
  return on_console(text);
}

std::string warnings_on_screen(const std::vector<std::string>& warnings) {
  std::string text = "\n";
  for (const std::string& warning : warnings) text += "\n" + warning;
  return on_console_as_written(text);
}

std::string list_warning(int line, const std::string& text) {
  return "Внимание: \"list.txt\", строка " + std::to_string(line) + ": " + text;
}

std::string pair_unapplied(const std::string& search, const std::string& replacement,
                           const std::string& times) {
  return "пара «" + search + "» -> «" + replacement +
         "» не применена: список кончается сразу после неё, без пустой строки. Поставьте курсор "
         "в самый конец списка, нажмите ENTER " +
         times + " и сохраните файл.";
}

std::string search_text_unapplied(const std::string& search, const std::string& times) {
  return "заменяемый текст «" + search +
         "» не применён: после него нет заменяющей строки. Если его нужно удалить, поставьте "
         "курсор в самый конец списка, нажмите ENTER " +
         times + " и сохраните файл.";
}

std::string missing_empty_line(const std::string& separator, int line) {
  return "«" + separator +
         "» стоит там, где должна быть пустая строка между парами. Похоже, выше пропущена строка, "
         "и все пары отсюда до конца списка сдвинуты. Вставьте пустую строку перед строкой " +
         std::to_string(line) + ".";
}

std::string extra_empty_line(int line) {
  return "лишняя пустая строка на месте заменяемого текста: все пары отсюда до конца списка "
         "сдвинуты. Удалите строку " +
         std::to_string(line) + ".";
}

std::string note_in_separator(const std::string& search, const std::string& replacement,
                              const std::string& note) {
  return "третья строка пары «" + search + "» -> «" + replacement + "» не пустая: «" + note +
         "». Программа её пропускает; если это заметка для себя, всё в порядке.";
}

std::string extension_twice(const std::string& name, const std::string& found,
                            const std::string& what) {
  return " В этой папке есть файл \"" + found + "\" — наверное, это и есть ваш " + what +
         ": Windows скрывает расширения файлов, и к имени добавилось ещё одно \".txt\". Удалите "
         "пустой \"" +
         name + "\", а \"" + found + "\" переименуйте в \"" + name +
         "\" (в Проводнике, чтобы видеть полные имена, включите «Вид» > «Расширения имён "
         "файлов»).";
}

const std::string list_empty = "Внимание: файл \"list.txt\" пуст, заменять нечего.";
const std::string input_empty = "Внимание: файл \"input.txt\" пуст, обрабатывать нечего.";

std::string encodings_warning(const std::string& list_in, const std::string& text_in,
                              bool output_damaged = false) {
  return "Внимание: \"list.txt\" в " + list_in + ", а \"input.txt\" — в " + text_in +
         ": русские буквы в них записаны разными байтами, и заменяемые тексты с ними не найдутся. "
         "Сохраните оба файла в одной кодировке." +
         (output_damaged ? " Замены всё же были сделаны, и \"output.txt\", скорее всего, "
                           "испорчен; \"input.txt\" не изменён."
                         : "");
}

const std::string in_windows_1251 = "кодировке Windows-1251 (ANSI)";
const std::string in_dos = "кодировке DOS (866)";
const std::string in_koi8 = "кодировке KOI8-R";
const std::string in_utf8 = "кодировке UTF-8";
const std::string in_one_byte = "однобайтовой кодировке (Windows-1251, DOS или KOI8-R)";

std::string in_866(const std::string& utf8) {
  return converted(utf8, "UTF-8", "CP866");
}
std::string in_koi8_r(const std::string& utf8) {
  return converted(utf8, "UTF-8", "KOI8-R");
}

// Lists as people write them, beside their texts: each run gets exactly the warnings that lead
// to the right fix, in the order of the lines of list.txt, and none where all is well.
TEST(end_to_end, realistic_lists_and_texts_get_the_warnings_that_lead_to_the_fix) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::string expected_output;
    std::vector<std::string> expected_warnings;
    // Other files in the folder: a name and what it holds.
    std::vector<std::pair<std::string, std::string>> beside = {};
  };
  const std::string story =
      "Кот сидел на окне и смотрел во двор, где бегала СОБАКА.\n"
      "А мышь тихо сидела в норе и ждала, когда кот уснёт.\n";
  const std::string story_rewritten =
      "Тигр сидел на окне и смотрел во двор, где бегала ВОЛК.\n"
      "А крыса тихо сидела в норе и ждала, когда кот уснёт.\n";
  const std::string list = "Кот\r\nТигр\r\n\r\nСОБАКА\r\nВОЛК\r\n\r\nмышь\r\nкрыса\r\n\r\n";
  std::string chapter = "Глава 1 \xB9 5\n";
  std::string chapter_rewritten = chapter;
  for (int line = 0; line < 50; ++line) {
    chapter += "Кот сидел на окне.\n";
    chapter_rewritten += "Пёс сидел на окне.\n";
  }
  const std::string megabyte(1 << 20, 'x');
  const case_row rows[] = {
      {"a correct list", story, list, story_rewritten, {}},
      {"a missing empty line: the shift alone, and where to mend it",
       "кот, собака и мышь; тигр, волк и крыса.\r\n",
       "кот\r\nтигр\r\nсобака\r\nволк\r\n\r\nмышь\r\nкрыса\r\n\r\n",
       "тигр, собака и мышь; тигр,  и крыса.\r\n",
       {list_warning(3, missing_empty_line("собака", 3))}},
      {"the last line without a line end, as Notepad saves it",
       "кот\r\n",
       "кот\r\nтигр",
       "кот\r\n",
       {list_warning(1, pair_unapplied("кот", "тигр", "два раза"))}},
      {"a search line alone at the end, which Notepad shows as a pair that deletes",
       "кот и слово\r\n",
       "кот\r\nтигр\r\n\r\nслово\r\n",
       "тигр и слово\r\n",
       {list_warning(4, search_text_unapplied("слово", "два раза"))}},
      {"a pair that deletes, without its separator",
       "кот и слово\r\n",
       "слово\r\n\r\n",
       "кот и слово\r\n",
       {list_warning(1, pair_unapplied("слово", "", "один раз"))}},
      {"two empty lines between pairs",
       "кот и пёс\n",
       "кот\nтигр\n\n\nпёс\nволк\n\n",
       "тигр и пёс\n",
       {list_warning(4, extra_empty_line(4))}},
      {"a note in a separator",
       "кот и пёс\n",
       "кот\nтигр\nкошачьи\nпёс\nволк\n\n",
       "тигр и волк\n",
       {list_warning(3, note_in_separator("кот", "тигр", "кошачьи"))}},
      {"an empty list", "кот\n", "", "кот\n", {list_empty}},
      {"empty lines only",
       "кот\n",
       "\r\n\r\n\r\n\r\n",
       "кот\n",
       {"Внимание: в файле \"list.txt\" одни пустые строки, заменять нечего."}},
      {"the list saved as list.txt.txt",
       "кот\n",
       "",
       "кот\n",
       {list_empty + extension_twice("list.txt", "list.txt.txt", "список")},
       {{"list.txt.txt", "кот\r\nпёс\r\n\r\n"}}},
      {"the text saved as Input.TXT.txt",
       "",
       "кот\nпёс\n\n",
       "",
       {input_empty + extension_twice("input.txt", "Input.TXT.txt", "текст")},
       {{"Input.TXT.txt", "кот\r\n"}}},
      {"a list of ASCII saved as UTF-8, beside a Windows-1251 text",
       windows_1251("кот cat\n"),
       "\xEF\xBB\xBF"
       "cat\r\ndog\r\n\r\n",
       windows_1251("кот dog\n"),
       {}},
      {"a UTF-8 text with a stray byte", chapter, "Кот\nПёс\n\n", chapter_rewritten, {}},
      {"DOS beside DOS", in_866(story), in_866(list), in_866(story_rewritten), {}},
      {"KOI8-R beside KOI8-R", in_koi8_r(story), in_koi8_r(list), in_koi8_r(story_rewritten), {}},
      {"Windows-1251 beside Windows-1251",
       windows_1251(story),
       windows_1251(list),
       windows_1251(story_rewritten),
       {}},
      {"a list typed in cmd.exe beside a Windows-1251 text",
       windows_1251(story),
       in_866("кот\r\nпёс\r\n\r\nмышь\r\nкрыса\r\n\r\n"),
       windows_1251(story),
       {encodings_warning(in_dos, in_windows_1251)}},
      {"KOI8-R beside Windows-1251",
       windows_1251(story),
       in_koi8_r(list),
       windows_1251(story),
       {encodings_warning(in_koi8, in_windows_1251)}},
      {"DOS beside KOI8-R",
       in_koi8_r(story),
       in_866(list),
       in_koi8_r(story),
       {encodings_warning(in_dos, in_koi8)}},
      {"UTF-8 beside Windows-1251",
       windows_1251(story),
       list,
       windows_1251(story),
       {encodings_warning(in_utf8, in_windows_1251)}},
      {"Windows-1251 beside UTF-8",
       story,
       windows_1251(list),
       story,
       {encodings_warning(in_windows_1251, in_utf8)}},
      // 0xB8, ё in Windows-1251, is the second byte of и in UTF-8.
      {"ё -> е in Windows-1251 beside UTF-8: a match, and a damaged output",
       "Кошки и собаки\n",
       windows_1251("ё\nе\n\n"),
       "Кошк\xD0\xE5 \xD0\xE5 собак\xD0\xE5\n",
       {encodings_warning(in_one_byte, in_utf8, true)}},
      {"a last pair a megabyte long",
       "x\n",
       "x\ny\n\nq\n" + megabyte,
       "y\n",
       {list_warning(4, pair_unapplied("q", std::string(60, 'x') + "…", "два раза"))}},
      {"a last pair that would clear the screen and colour it",
       "x\n",
       "q\n\x1B[2J\x1B[H\x1B[31m OK",
       "x\n",
       {list_warning(1, pair_unapplied("q", "\\x1B[2J\\x1B[H\\x1B[31m OK", "два раза"))}},
      {"quotes and what Windows-1251 has beyond letters",
       "x\n",
       "\"\n«ёлка» — №\xC2\xA0"
       "5, їжак\n",
       "x\n",
       {list_warning(1,
                     "пара «\"» -> „«ёлка» — №\u00A05, їжак“ не применена: список кончается "
                     "сразу после неё, без пустой строки. Поставьте курсор в самый конец "
                     "списка, нажмите ENTER один раз и сохраните файл.")}},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    for (const auto& [name, bytes] : row.beside) folder.write(name, bytes);
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error,
              row.expected_warnings.empty() ? "" : warnings_on_screen(row.expected_warnings));
    EXPECT_EQ(folder.read("output.txt"), as_written(row.expected_output));
    EXPECT_EQ(folder.read("input.txt"), row.input);
  }
}

void write_all(int descriptor, const std::string& bytes);

std::string about_the_list(const std::string& text) {
  return "Внимание: файл \"list.txt\" " + text;
}

// Lists written in another shape than triples, as people write them who skimmed the
// instructions: the shape is told with its fix, alone, and never as a note that is fine.
TEST(end_to_end, a_list_of_another_shape_is_told_as_that_shape) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::string expected_output;
    std::string expected_warning;
  };
  const std::string one_pair_a_line =
      ". Программа так его не поймёт: заменяемый текст пишется в одной строке, заменяющий — в "
      "следующей, а после пары оставляется пустая строка.";
  const case_row rows[] = {
      {"one word a line, without empty lines", "кот и пёс, волк и сад.\n",
       "кот\nтигр\nпёс\nволк\nмышь\nкрыса\nсыр\nхлеб\nдом\nсад\nлес\nполе\n",
       "тигр и пёс, мышь и лес.\n",
       about_the_list("записан без пустых строк между парами, а программа читает его по три "
                      "строки: заменяемый текст, заменяющий и пустую строку. Поэтому пары "
                      "перепутались. Вставьте пустую строку после каждой пары.")},
      {"double-spaced, as pasted from a word processor", "кот и пёс\n",
       "кот\n\nтигр\n\nпёс\n\nволк\n\n", " и пёс\n",
       about_the_list("записан с пустой строкой после каждой строки, и пары перепутались: "
                      "заменяемый и заменяющий тексты должны стоять подряд, а пустая строка — "
                      "только после пары. Удалите пустые строки между заменяемым и заменяющим "
                      "текстом.")},
      {"one pair a line with =", "кот и пёс\n", "кот = тигр\r\nпёс = волк\r\nмышь = крыса\r\n",
       "кот и пёс\n",
       about_the_list("записан по паре в строке, через \"=\" (строка 1: «кот » -> « тигр»)" +
                      one_pair_a_line)},
      {"one pair a line with ->", "кот и пёс\n", "кот->тигр\nпёс->волк\nмышь->крыса\n",
       "кот и пёс\n",
       about_the_list("записан по паре в строке, через \"->\" (строка 1: «кот» -> «тигр»)" +
                      one_pair_a_line)},
      {"one pair a line with a tab, under a heading", "кот и пёс\n",
       "Мои замены\nкот\tтигр\nпёс\tволк\nмышь\tкрыса\n", "кот и пёс\n",
       about_the_list("записан по паре в строке, через табуляцию (строка 2: «кот» -> «тигр»)" +
                      one_pair_a_line)},
      {"lines that end in CR alone", "кот и пёс\n", "кот\rтигр\r\rпёс\rволк\r\r", "кот и пёс\n",
       about_the_list("сохранён с концами строк одного знака CR, без перевода строки (так "
                      "сохраняют некоторые старые программы и веб-формы), и программа видит весь "
                      "список одной строкой. Пересохраните его с обычными концами строк, например "
                      "в Блокноте.")},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error, warnings_on_screen({row.expected_warning}));
    EXPECT_EQ(folder.read("output.txt"), as_written(row.expected_output));
  }
}

// What the user is told is about the list that rewrote the last lines: a mistake mended
// during the pass is not told. input.txt is a FIFO fed a line at a time, and the list is
// mended once the first line's output is there.
TEST(end_to_end, a_list_mended_during_the_pass_is_not_warned_about) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  folder.write("list.txt", "кот\nтигр\n\nпёс\nволк");
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  write_all(text, "кот и пёс\n");
  ASSERT_TRUE(wait_until([&] { return folder.read("output.txt") == "тигр и пёс\n"; }))
      << folder.read("output.txt");
  // The missing line end after the last pair, added as the warning would have advised.
  folder.write("list.new", "кот\nтигр\n\nпёс\nволк\n\n");
  std::filesystem::rename(folder.path_of("list.new"), folder.path_of("list.txt"));
  write_all(text, "кот и пёс\n");
  close(text);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(folder.read("output.txt"), "тигр и пёс\nтигр и волк\n");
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

// Notepad's «Юникод»: rewriting such a file line by line would break it apart.
TEST(end_to_end, a_file_in_utf16_is_refused_and_nothing_is_written) {
  struct encoding {
    const char* what;
    std::string bytes;
  };
  const encoding encodings[] = {
      {"Latin letters, little endian", std::string("\xFF\xFE"
                                                   "c\0a\0t\0\r\0\n\0",
                                                   12)},
      {"Latin letters, big endian", std::string("\xFE\xFF"
                                                "\0c\0a\0t\0\r\0\n",
                                                12)},
      {"Russian letters, little endian",
       "\xFF\xFE" + converted("кот сидит\r\nпёс\r\n", "UTF-8", "UTF-16LE")},
      {"Russian letters, big endian",
       "\xFE\xFF" + converted("кот сидит\r\nпёс\r\n", "UTF-8", "UTF-16BE")},
  };
  for (const encoding& utf16 : encodings) {
    for (const char* name : {"input.txt", "list.txt"}) {
      SCOPED_TRACE(std::string(name) + ", " + utf16.what);
      temporary_folder folder;
      const std::string input = name == std::string("input.txt") ? utf16.bytes : "cat\n";
      const std::string list = name == std::string("list.txt") ? utf16.bytes : "cat\ndog\n\n";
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

// In Windows-1251 «яю» are the bytes FF FE, the byte-order mark of UTF-16: a text or a list
// that begins with them is still rewritten as any other.
TEST(end_to_end, a_windows_1251_text_or_list_that_begins_with_ya_yu_is_rewritten) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::string expected_output;
  };
  const case_row rows[] = {
      {"input.txt", windows_1251("яюют кот\nкот\n"), windows_1251("кот\nпёс\n\n"),
       windows_1251("яюют пёс\nпёс\n")},
      {"list.txt", windows_1251("кот яю\n"), windows_1251("яю\nЯЮ\n\nкот\nпёс\n\n"),
       windows_1251("пёс ЯЮ\n")},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(folder.read("output.txt"), as_written(row.expected_output));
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
// the user's text or list. A link to one that does not exist yet is caught too: the program
// creates that file first and then sees that output.txt is it, and writes nothing through
// the link.
TEST(end_to_end, an_output_txt_that_is_input_txt_or_list_txt_is_left_alone) {
  struct case_row {
    const char* other;
    bool symbolic;
    bool other_exists;
  };
  const std::string input = "cat\n";
  const std::string list = "cat\ndog\n\n";
  for (const case_row row :
       {case_row{"input.txt", true, true}, case_row{"input.txt", false, true},
        case_row{"list.txt", true, true}, case_row{"list.txt", false, true},
        case_row{"input.txt", true, false}, case_row{"list.txt", true, false}}) {
    SCOPED_TRACE(std::string(row.other) + (row.symbolic ? ", symbolic link" : ", hard link") +
                 (row.other_exists ? "" : " to a file that does not exist yet"));
    temporary_folder folder;
    const std::string expected_input =
        row.other_exists || row.other != std::string("input.txt") ? input : "";
    const std::string expected_list =
        row.other_exists || row.other != std::string("list.txt") ? list : "";
    if (!expected_input.empty()) folder.write("input.txt", input);
    if (!expected_list.empty()) folder.write("list.txt", list);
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
    EXPECT_EQ(folder.read("input.txt"), expected_input);
    EXPECT_EQ(folder.read("list.txt"), expected_list);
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
            error_on_screen("не удалось открыть файл \"list.txt\": такого файла нет (на строке 2 "
                            "файла \"input.txt\")."));
  EXPECT_EQ(folder.read("output.txt"), "dog one\n");
}

// Every line gets the list as list.txt holds it when the line is processed, however it was
// changed. input.txt is a pipe fed a line at a time, and the test waits for each line's
// output before it changes the list.
void check_that_each_line_gets_the_list_of_its_moment(const temporary_folder& folder) {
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
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось открыть файл \"list.txt\": под этим именем папка, а не "
                            "файл (на строке " +
                            std::to_string(steps.size() + 1) + " файла \"input.txt\")."));
  EXPECT_EQ(folder.read("output.txt"), expected_output);
}

TEST(end_to_end, each_line_gets_the_list_of_its_moment) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  temporary_folder folder;
  check_that_each_line_gets_the_list_of_its_moment(folder);
}

// A file system of another kind, mounted for a test (as root only): a small ext2 file system
// in a loop-mounted image, whose inodes of 128 bytes keep file times in whole seconds, so that
// several saves of the same size within one second leave the list with the same times; or a
// tmpfs of a size small enough to fill.
class mounted_file_system {
 public:
  enum class kind { ext2_image_with_times_in_seconds, small_tmpfs };

  explicit mounted_file_system(kind what) : mount_point_(holder_.path_of("mount")) {
    if (geteuid() != 0) {
      why_not_ = "mounting a file system needs root";
      return;
    }
    std::filesystem::create_directory(mount_point_);
    std::string mount = "mount -t tmpfs -o size=1536k tmpfs '" + mount_point_ + "'";
    if (what == kind::ext2_image_with_times_in_seconds) {
      const std::string image = holder_.path_of("ext2.img");
      holder_.write("ext2.img", "");
      std::filesystem::resize_file(image, 8 << 20);
      if (std::system(("mkfs.ext2 -q -F -I 128 '" + image + "' >/dev/null 2>&1").c_str()) != 0) {
        why_not_ = "mkfs.ext2 could not make a file system";
        return;
      }
      mount = "mount -o loop '" + image + "' '" + mount_point_ + "'";
    }
    if (std::system((mount + " >/dev/null 2>&1").c_str()) != 0) {
      why_not_ = "the file system could not be mounted";
      return;
    }
    mounted_ = true;
  }

  // Unmounts before the folder that holds the image and the mount point goes.
  ~mounted_file_system() {
    if (!mounted_) return;
    if (std::system(("umount '" + mount_point_ + "' >/dev/null 2>&1").c_str()) != 0)
      std::system(("umount -l '" + mount_point_ + "' >/dev/null 2>&1").c_str());
  }

  mounted_file_system(const mounted_file_system&) = delete;
  mounted_file_system& operator=(const mounted_file_system&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  const std::string& mount_point() const { return mount_point_; }

 private:
  temporary_folder holder_;
  std::string mount_point_;
  bool mounted_ = false;
  std::string why_not_;
};

// Where a list's times cannot tell two saves in the same second apart, its bytes do.
TEST(end_to_end, each_line_gets_the_list_of_its_moment_with_file_times_in_whole_seconds) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  mounted_file_system image(mounted_file_system::kind::ext2_image_with_times_in_seconds);
  if (!image.mounted()) GTEST_SKIP() << "no ext2 file system to test on: " << image.why_not();
  {
    temporary_folder folder(image.mount_point());
    check_that_each_line_gets_the_list_of_its_moment(folder);
  }
}

void write_all(int descriptor, const std::string& bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
    ASSERT_GT(count, 0) << "a write to a pipe failed";
    written += count;
  }
}

// Reads what the pipe holds until `enough` says so or the writer closes its end, for as long
// as wait_until waits; false when neither came.
bool read_pipe_until(int descriptor, std::string& into, const std::function<bool()>& enough) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  bool closed = false;
  char buffer[65536];
  return wait_until([&] {
    while (!closed && !enough()) {
      const ssize_t count = read(descriptor, buffer, sizeof buffer);
      if (count <= 0) {
        closed = count == 0;
        break;
      }
      into.append(buffer, count);
    }
    return closed || enough();
  });
}

bool read_pipe_until_closed(int descriptor, std::string& into) {
  return read_pipe_until(descriptor, into, [] { return false; });
}

int bytes_waiting_in_pipe(int descriptor) {
  int count = -1;
  ioctl(descriptor, FIONREAD, &count);
  return count;
}

void append_to_file(const std::string& path, const std::string& bytes) {
  const int file = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(file, 0) << path;
  write_all(file, bytes);
  close(file);
}

// A file the test holds open for writing, as an editor does while it saves: closed when
// the test says, or at the end of the test.
class held_for_writing {
 public:
  held_for_writing(const std::string& path, int flags)
      : descriptor_(open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666)) {
    if (descriptor_ < 0) throw std::runtime_error("cannot open " + path + " for writing");
  }
  ~held_for_writing() { close(); }
  held_for_writing(const held_for_writing&) = delete;
  held_for_writing& operator=(const held_for_writing&) = delete;

  void write(const std::string& bytes) { write_all(descriptor_, bytes); }
  void close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

// Editors save in three ways: in place (the file emptied, then written, perhaps in several
// writes), by renaming the old file away and writing a new one, and by writing a new file
// and renaming it over the old one. The first two leave list.txt empty, half written or
// missing for a moment; a line processed then must still get a whole list. input.txt is a
// pipe fed a line at a time; each save is begun, the next line fed while the list is caught
// in between, and the save completed once the program has looked at that state. A save in
// progress is one the test holds open for writing, for as long as it likes: it goes on for
// a second after the program has read the list, far longer than a guess at a save's steps
// would wait, and far less than the program waits for a writer at work.
TEST(end_to_end, a_list_saved_during_the_pass_is_never_taken_empty_or_half_written) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  const std::string list_txt = folder.path_of("list.txt");
  const std::string backup = folder.path_of("list.txt.bak");
  // Every line is "x y": the old list, the new one, an empty one and the first half of the
  // new one each make something else of it.
  const auto list_number = [](int number) {
    const std::string mark = std::to_string(number);
    return "x\nN" + mark + "\n\ny\nM" + mark + "\n\n";
  };
  const auto line_by_list_number = [](int number) {
    const std::string mark = std::to_string(number);
    return "N" + mark + " M" + mark + "\n";
  };
  const auto first_half = [](const std::string& list) { return list.substr(0, list.size() / 2); };
  const auto second_half = [](const std::string& list) { return list.substr(list.size() / 2); };
  // How list.txt is when the line comes: held by its writer and read by the program, or
  // missing and looked for again and again, or already saved whole.
  enum class caught { being_written, missing, saved };
  std::optional<held_for_writing> editor;
  struct save {
    const char* what;
    std::function<void(const std::string& list)> begin;
    caught in_between;
    std::function<void(const std::string& list)> complete;
  };
  const save saves[] = {
      {"in place, emptied when the line comes",
       [&](const std::string&) { editor.emplace(list_txt, O_TRUNC); }, caught::being_written,
       [&](const std::string& list) {
         editor->write(list);
         editor.reset();
       }},
      {"in place in two writes, half written when the line comes",
       [&](const std::string& list) {
         editor.emplace(list_txt, O_TRUNC);
         editor->write(first_half(list));
       },
       caught::being_written,
       [&](const std::string& list) {
         editor->write(second_half(list));
         editor.reset();
       }},
      {"renamed away and written anew, missing when the line comes",
       [&](const std::string&) { ASSERT_EQ(rename(list_txt.c_str(), backup.c_str()), 0); },
       caught::missing,
       [&](const std::string& list) {
         folder.write("list.txt", list);
         ASSERT_EQ(unlink(backup.c_str()), 0);
       }},
      {"renamed away and created anew, still empty when the line comes",
       [&](const std::string&) {
         ASSERT_EQ(rename(list_txt.c_str(), backup.c_str()), 0);
         editor.emplace(list_txt, O_CREAT | O_EXCL);
       },
       caught::being_written,
       [&](const std::string& list) {
         editor->write(list);
         editor.reset();
         ASSERT_EQ(unlink(backup.c_str()), 0);
       }},
      {"renamed away and written anew, half written when the line comes",
       [&](const std::string& list) {
         ASSERT_EQ(rename(list_txt.c_str(), backup.c_str()), 0);
         editor.emplace(list_txt, O_CREAT | O_EXCL);
         editor->write(first_half(list));
       },
       caught::being_written,
       [&](const std::string& list) {
         editor->write(second_half(list));
         editor.reset();
         ASSERT_EQ(unlink(backup.c_str()), 0);
       }},
      {"written to a new file renamed over it",
       [&](const std::string& list) {
         folder.write("list.new", list);
         ASSERT_EQ(rename(folder.path_of("list.new").c_str(), list_txt.c_str()), 0);
       },
       caught::saved, [](const std::string&) {}},
  };

  folder.write("list.txt", list_number(0));
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  folder_events_watch readings(folder.path(), IN_CLOSE_NOWRITE);
  std::string expected_output;
  const auto lines_in = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
  };
  // Until the line is out, or the program has ended without it.
  const auto wait_for_the_line = [&] {
    wait_until([&] {
      return lines_in(folder.read("output.txt")) >= lines_in(expected_output) ||
             !program.still_running_after(0);
    });
  };
  write_all(text, "x y\n");
  expected_output += line_by_list_number(0);
  wait_for_the_line();
  ASSERT_EQ(folder.read("output.txt"), expected_output);
  int number = 0;
  for (const save& save : saves) {
    SCOPED_TRACE(save.what);
    const std::string list = list_number(++number);
    save.begin(list);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    readings.happened_to_since_last_asked("list.txt");
    write_all(text, "x y\n");
    if (save.in_between == caught::being_written) {
      ASSERT_TRUE(readings.wait_for("list.txt"));
      std::this_thread::sleep_for(std::chrono::seconds(1));
      EXPECT_EQ(folder.read("output.txt"), expected_output)
          << "the line was written while its list was being saved";
    } else if (save.in_between == caught::missing) {
      // The program looks for the list as soon as it has taken the line, and keeps looking
      // for a second: the save is completed as soon as the line is taken.
      ASSERT_TRUE(wait_until([&] { return bytes_waiting_in_pipe(text) == 0; }));
    }
    save.complete(list);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    expected_output += line_by_list_number(number);
    wait_for_the_line();
    ASSERT_EQ(folder.read("output.txt"), expected_output);
  }
  close(text);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, whole_dialogue);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(folder.read("output.txt"), expected_output);
}

// A program that holds list.txt open for writing and does not close it: the program waits
// for it a few seconds, then takes the list as it is, and the run ends. Redirected, standard
// output stays the dialogue (a terminal gets one line more: tests/terminal_dialogue_test.sh).
TEST(end_to_end, a_list_written_for_longer_than_the_wait_is_taken_as_it_is_then) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  folder.write("list.txt", "x\nA\n\ny\nB\n\n");
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  write_all(text, "x y\n");
  wait_until([&] { return !folder.read("output.txt").empty(); });
  ASSERT_EQ(folder.read("output.txt"), "A B\n");
  held_for_writing writer(folder.path_of("list.txt"), O_TRUNC);
  writer.write("x\nC\n\ny");
  write_all(text, "x y\n");
  close(text);
  const program_result result = program.finish();
  writer.close();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, whole_dialogue);
  // What is told of the list is told of the list as the pass last used it.
  EXPECT_EQ(result.standard_error,
            warnings_on_screen({list_warning(4, search_text_unapplied("y", "три раза"))}));
  EXPECT_EQ(folder.read("output.txt"), "A B\nC y\n");
}

// A Windows program saving list.txt holds it open for writing, letting others read, for the
// length of the save: here the tests' helper, which writes half of the new list and waits
// until the test tells it to write the rest. The run is started meanwhile. An editor that
// finishes a second after the pass began gives every line the whole new list; one that
// never does is waited for a few seconds, then the list is taken as it is and the run ends.
TEST(end_to_end, a_windows_program_saving_the_list_is_waited_for_a_few_seconds_at_most) {
  if (!testing_a_windows_program()) GTEST_SKIP() << "sharing modes are those of Windows";
  for (const bool finishes : {true, false}) {
    SCOPED_TRACE(finishes ? "the editor finishes its save" : "the editor never finishes");
    temporary_folder folder;
    folder.write("input.txt", "x y\r\nx y\r\n");
    folder.write("list.txt", "x\r\nA\r\n\r\ny\r\nB\r\n\r\n");
    // Its first half is a pair for x and a search text y without its replacement.
    folder.write("list.new", "x\r\nC\r\n\r\ny\r\nD\r\n\r\n");
    program_options told_when_to_finish;
    told_when_to_finish.standard_input = "";
    told_when_to_finish.keep_standard_input_open = true;
    running_program editor(windows_helper_command({"write-slowly", "list.txt", "list.new"}),
                           folder.path(), told_when_to_finish);
    ASSERT_NE(editor.read_standard_output_until("half written").find("half written"),
              std::string::npos);
    running_program program(program_command(), folder.path(), {});
    // ENTER is typed already: the pass starts once the instructions are out.
    program.read_standard_output_until(on_console(instructions_on_screen));
    if (finishes) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      EXPECT_EQ(folder.read("output.txt"), "") << "lines were written while the list was saved";
      editor.type("\n");
      EXPECT_EQ(editor.finish().exit_status, 0);
    }
    const program_result result = program.finish();
    if (!finishes) {
      editor.type("\n");
      EXPECT_EQ(editor.finish().exit_status, 0);
    }
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(folder.read("output.txt"), finishes ? "C D\r\nC D\r\n" : "C y\r\nC y\r\n");
  }
}

// A list renamed over list.txt while a long input.txt is read block by block: the lines
// before some block get the old list and all the others the new one. output.txt is a FIFO
// that the test reads, so that the rename comes after the first output and long before the
// end on any machine.
TEST(end_to_end, a_list_renamed_over_during_a_long_pass_takes_over_from_one_block_on) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not write a FIFO";
  constexpr int line_count = 350000;  // 3 MB: many blocks
  const auto numbered = [](const char* word, int line) {
    char text[32];
    std::snprintf(text, sizeof text, "%s %06d\n", word, line);
    return std::string(text);
  };
  temporary_folder folder;
  std::string input;
  for (int line = 0; line < line_count; ++line) input += numbered("x", line);
  folder.write("input.txt", input);
  folder.write("list.txt", "x\nA\n\n");
  const int output = output_txt_as_a_fifo_read_by_the_test(folder);
  ASSERT_GE(output, 0);
  running_program program(program_command(), folder.path(), {});
  ASSERT_TRUE(program_took_output_txt(program));
  std::string written;
  ASSERT_TRUE(read_pipe_until(output, written, [&] { return !written.empty(); }));
  ASSERT_FALSE(written.empty()) << "the pass ended before any output";
  folder.write("list.new", "x\nB\n\n");
  ASSERT_EQ(rename(folder.path_of("list.new").c_str(), folder.path_of("list.txt").c_str()), 0);
  EXPECT_TRUE(read_pipe_until_closed(output, written));
  close(output);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, whole_dialogue);
  EXPECT_EQ(result.standard_error, "");

  // Every line has the same length: the old list's lines are those that start with its A.
  const std::size_t line_size = numbered("A", 0).size();
  int old_lines = 0;
  while (old_lines * line_size < written.size() && written[old_lines * line_size] == 'A')
    ++old_lines;
  EXPECT_GT(old_lines, 0) << "the old list served no line";
  EXPECT_LT(old_lines, line_count) << "the new list served no line";
  std::string expected;
  for (int line = 0; line < line_count; ++line)
    expected += numbered(line < old_lines ? "A" : "B", line);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected)
      << "the output differs from " << old_lines << " lines by the old list and "
      << line_count - old_lines << " by the new one, from byte "
      << std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
             written.begin();
}

// SIGINT, SIGTERM or SIGHUP in the middle of the pass: every line read by then is rewritten
// and in output.txt, and the program ends by that signal. Both files are FIFOs: the test
// feeds a chunk of lines whose output is more than the output pipe holds, and waits until the
// program has read them all and is held writing them, or has written them all and waits for
// more.
TEST(end_to_end, a_signal_during_the_pass_leaves_every_line_read_in_output_txt) {
  if (testing_a_windows_program()) GTEST_SKIP() << "signals and FIFOs are those of Linux";
  const std::string replacement = "a replacement long enough to fill the output pipe";
  std::string chunk;
  std::string rewritten_chunk;
  for (int line = 0; line < 2000; ++line) {
    chunk += "x " + std::to_string(100000 + line) + "\n";
    rewritten_chunk += replacement + " " + std::to_string(100000 + line) + "\n";
  }
  struct case_row {
    const char* what;
    int signal_number;
    bool held_writing;
  };
  const case_row rows[] = {
      {"SIGINT, held writing", SIGINT, true},   {"SIGINT, waiting for lines", SIGINT, false},
      {"SIGTERM, held writing", SIGTERM, true}, {"SIGTERM, waiting for lines", SIGTERM, false},
      {"SIGHUP, held writing", SIGHUP, true},   {"SIGHUP, waiting for lines", SIGHUP, false},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
    const int output = output_txt_as_a_fifo_read_by_the_test(folder);
    ASSERT_GE(output, 0);
    folder.write("list.txt", "x\n" + replacement + "\n\n");
    running_program program(program_command(), folder.path(), {});
    // The program opens input.txt after ENTER.
    const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
    ASSERT_GE(text, 0);
    const int output_pipe_size = fcntl(output, F_GETPIPE_SZ);
    ASSERT_GT(static_cast<int>(rewritten_chunk.size()), output_pipe_size);
    ASSERT_LE(static_cast<int>(chunk.size()), fcntl(text, F_GETPIPE_SZ));
    write_all(text, chunk);
    std::string written;
    if (row.held_writing) {
      ASSERT_TRUE(wait_until([&] {
        return bytes_waiting_in_pipe(text) == 0 &&
               bytes_waiting_in_pipe(output) >= output_pipe_size - 4096;
      }));
    } else {
      ASSERT_TRUE(read_pipe_until(output, written,
                                  [&] { return written.size() >= rewritten_chunk.size(); }));
    }
    program.send_signal(row.signal_number);
    // Nothing is read before the program has taken the signal: a write held by the full pipe
    // has returned by then, and the rest of the lines must still come.
    ASSERT_TRUE(wait_until([&] { return !program.signal_pending(row.signal_number); }));
    // input.txt stays open: the program must stop for the signal, not for the end of its text.
    EXPECT_TRUE(read_pipe_until_closed(output, written)) << "the program did not stop";
    close(output);
    close(text);
    const program_result result = program.finish();
    EXPECT_EQ(result.terminating_signal, row.signal_number);
    EXPECT_EQ(result.exit_status, -1);
    EXPECT_EQ(result.standard_output, instructions_on_screen);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(written == rewritten_chunk)
        << written.size() << " bytes instead of " << rewritten_chunk.size();
  }
}

TEST(end_to_end, a_write_that_fails_half_way_keeps_the_whole_lines_written) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a file size limit is a Linux limit";
  temporary_folder folder;
  std::string input;
  // Lines of 11 bytes: the limit of 5000 comes in the middle of the 455th.
  for (int line = 0; line < 1000; ++line) input += "line " + std::to_string(10000 + line) + "\n";
  folder.write("input.txt", input);
  program_options options;
  options.file_size_limit = 5000;
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось записать файл \"output.txt\": файл стал слишком большим."));
  EXPECT_EQ(folder.read("output.txt"), input.substr(0, 454 * 11)) << "whole lines only";
}

// Out of memory anywhere on the way of a line: the lines before it are in output.txt, whole,
// and the run ends with the cause and the line. The limit is the program's address space, which
// no machine's speed changes.
TEST(end_to_end, running_out_of_memory_is_reported_with_the_lines_before_it_written) {
  if (testing_a_windows_program()) GTEST_SKIP() << "an address-space limit is a Linux limit";
#if PROGRAM_UNDER_TEST_IS_SANITIZED
  GTEST_SKIP() << "a sanitized program needs far more address space than any limit";
#endif  // PROGRAM_UNDER_TEST_IS_SANITIZED
  constexpr std::uintmax_t limit = 64 << 20;
  std::string doubling_line;
  for (int i = 0; i < 4000000; ++i) doubling_line += "ab";
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    // Bytes of nothing but zeros after `input` or `list`: a file larger than the memory
    // allowed, at no cost to the disk.
    std::uintmax_t input_size = 0;
    std::uintmax_t list_size = 0;
    std::string error;
    std::string output;
  };
  const case_row rows[] = {
      {"a line several times the memory, after two short ones", "first ab\nsecond ab\n",
       "ab\nba\n\n", 5 * limit, 0,
       "не удалось обработать строку 3 файла \"input.txt\": не хватает памяти.",
       "first ba\nsecond ba\n"},
      {"a list larger than the memory", "first ab\n", "ab\nba\n\n", 0, 5 * limit,
       "не удалось прочитать файл \"list.txt\": не хватает памяти (на строке 1 файла "
       "\"input.txt\").",
       ""},
      // Each replacement makes the line longer and puts a new occurrence in: it would grow
      // until the work bound, to several times the memory allowed.
      {"a line that grows past the memory as it is rewritten",
       "first ab\n" + doubling_line + "\nlast\n", "ab\nbbaa\n\n", 0, 0,
       "не удалось обработать строку 2 файла \"input.txt\": не хватает памяти.", "first "},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    if (row.input_size != 0) std::filesystem::resize_file(folder.path_of("input.txt"), row.input_size);
    if (row.list_size != 0) std::filesystem::resize_file(folder.path_of("list.txt"), row.list_size);
    program_options options;
    options.address_space_limit = limit;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, instructions_on_screen);
    EXPECT_EQ(result.standard_error, error_on_screen(row.error));
    const std::string output = folder.read("output.txt");
    if (row.output == "first ") {
      // The first line, rewritten until the work bound stopped it.
      EXPECT_EQ(output.substr(0, 6), "first ");
      EXPECT_EQ(output.find('\n'), output.size() - 1);
    } else {
      EXPECT_EQ(output, row.output);
    }
  }
}

// output.txt renamed away or deleted while the program waits for ENTER: the file it took is no
// longer output.txt, and whatever it has become (the last result kept under another name, or
// made the new text or list) is never emptied; the result goes to a new output.txt.
TEST(end_to_end, output_txt_moved_away_during_the_first_wait_is_never_emptied) {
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
    if (testing_a_windows_program()) continue;  // Windows lets no one move a file held so
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    const std::string last_result =
        row.kept_as == "list.txt" ? "cat\ndog\n\n" : row.kept_as == "input.txt" ? "cat and cat\n"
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

// A FIFO output.txt whose reader goes away: the write fails and says so, instead of the
// program ending without a word.
TEST(end_to_end, an_output_txt_fifo_whose_reader_left_is_told) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not write a FIFO";
  temporary_folder folder;
  folder.write("input.txt", "cat\n");
  folder.write("list.txt", "cat\ndog\n\n");
  const int output = output_txt_as_a_fifo_read_by_the_test(folder);
  ASSERT_GE(output, 0);
  program_options options;
  options.standard_input = "";
  options.keep_standard_input_open = true;
  running_program program(program_command(), folder.path(), options);
  ASSERT_TRUE(program_took_output_txt(program));
  close(output);
  program.type("\n\n");
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось записать файл \"output.txt\": никто не читает этот файл "
                            "(это канал или устройство, а не обычный файл)."));
}

// Two copies started in the same folder would both write output.txt: the one that holds it
// keeps it from its start to its end, and the other one empties nothing, says why after its
// first ENTER, and waits for the second before it ends. The first one is held where the test
// chooses: at its first wait, when output.txt still holds the last run's result; in its pass
// between two lines of input.txt (a FIFO fed a line at a time), when output.txt has a line
// that a second copy could destroy; or at its last wait, with the whole result written.
TEST(end_to_end, a_second_copy_in_the_same_folder_leaves_the_first_ones_result_alone) {
  const std::string held_error =
      "не удалось открыть для записи файл \"output.txt\": файл занят, вероятно, другой копией "
      "этой программы, запущенной в этой же папке.";
  enum class first_one { at_its_first_wait, in_its_pass, at_its_last_wait };
  struct case_row {
    const char* what;
    first_one where;
  };
  for (const case_row row :
       {case_row{"the first one at its first wait", first_one::at_its_first_wait},
        case_row{"the first one between two lines of its pass", first_one::in_its_pass},
        case_row{"the first one at its last wait", first_one::at_its_last_wait}}) {
    SCOPED_TRACE(row.what);
    if (row.where == first_one::in_its_pass && testing_a_windows_program()) continue;  // reads no FIFO
    temporary_folder folder;
    folder.write("list.txt", "cat\ndog\n\n");
    folder.write("output.txt", "the result of an earlier run\n");
    program_options first_options;
    first_options.standard_input = "";
    first_options.keep_standard_input_open = true;
    if (row.where == first_one::in_its_pass) {
      ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
      first_options.standard_input = "\n";
    } else {
      folder.write("input.txt", "cat one\ncat two\n");
    }
    if (row.where == first_one::at_its_last_wait) first_options.standard_input = "\n";
    running_program first(program_command(), folder.path(), first_options);
    int text = -1;
    std::string output_so_far;
    switch (row.where) {
      case first_one::at_its_first_wait:
        ASSERT_EQ(first.read_standard_output_until(on_console(instructions_on_screen)),
                  on_console(instructions_on_screen));
        output_so_far = "the result of an earlier run\n";
        break;
      case first_one::in_its_pass:
        text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
        ASSERT_GE(text, 0);
        write_all(text, "cat one\n");
        output_so_far = "dog one\n";
        ASSERT_TRUE(wait_until([&] { return folder.read("output.txt") == output_so_far; }))
            << folder.read("output.txt");
        break;
      case first_one::at_its_last_wait:
        ASSERT_EQ(first.read_standard_output_until(on_console(whole_dialogue)),
                  on_console(whole_dialogue));
        output_so_far = as_written("dog one\ndog two\n");
        break;
    }

    program_options second_options;
    second_options.standard_input = "";
    second_options.keep_standard_input_open = true;
    running_program second(program_command(), folder.path(), second_options);
    EXPECT_EQ(second.read_standard_output_until(on_console(instructions_on_screen)),
              on_console(instructions_on_screen));
    second.type("\n");
    const std::string second_error = second.read_standard_error_until(error_on_screen(held_error));
    EXPECT_EQ(second_error, error_on_screen(held_error));
    // A second copy that went on to a pass of its own would wait for the lines of the FIFO
    // that the test holds.
    if (second_error != error_on_screen(held_error)) second.kill_now();
    EXPECT_TRUE(second.still_running_after(300)) << "the second copy did not wait for ENTER";
    second.type("\n");
    const program_result second_result = second.finish();
    EXPECT_EQ(second_result.exit_status, 1);
    EXPECT_EQ(second_result.standard_output, on_console(instructions_on_screen));
    EXPECT_EQ(second_result.standard_error, error_on_screen(held_error));
    EXPECT_EQ(folder.read("output.txt"), output_so_far);

    switch (row.where) {
      case first_one::at_its_first_wait:
        first.type("\n\n");
        break;
      case first_one::in_its_pass:
        write_all(text, "cat two\n");
        close(text);
        first.type("\n");
        break;
      case first_one::at_its_last_wait:
        first.type("\n");
        break;
    }
    const program_result first_result = first.finish();
    EXPECT_EQ(first_result.exit_status, 0);
    EXPECT_EQ(first_result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(first_result.standard_error, "");
    EXPECT_EQ(folder.read("output.txt"), as_written("dog one\ndog two\n"));
  }
}

// The result written to a file that is no longer under the name output.txt is nowhere the
// user would look for it: the run ends with an error instead of the completion message, and
// a file saved as output.txt meanwhile is left as it was saved. input.txt is a FIFO fed a
// line at a time, so that the change comes between two lines of the pass.
TEST(end_to_end, an_output_txt_deleted_or_replaced_during_the_pass_is_reported) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not read a FIFO";
  struct case_row {
    const char* what;
    std::function<void(const temporary_folder&)> change;
    bool output_txt_left;
  };
  const case_row rows[] = {
      {"deleted",
       [](const temporary_folder& folder) {
         ASSERT_EQ(unlink(folder.path_of("output.txt").c_str()), 0);
       },
       false},
      {"renamed away",
       [](const temporary_folder& folder) {
         ASSERT_EQ(
             rename(folder.path_of("output.txt").c_str(), folder.path_of("output.old").c_str()), 0);
       },
       false},
      {"another file saved over it",
       [](const temporary_folder& folder) {
         folder.write("output.new", "saved by someone else\n");
         ASSERT_EQ(
             rename(folder.path_of("output.new").c_str(), folder.path_of("output.txt").c_str()), 0);
       },
       true},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
    folder.write("list.txt", "cat\ndog\n\n");
    running_program program(program_command(), folder.path(), {});
    const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
    ASSERT_GE(text, 0);
    write_all(text, "cat one\n");
    ASSERT_TRUE(wait_until([&] { return folder.read("output.txt") == "dog one\n"; }));
    row.change(folder);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    write_all(text, "cat two\n");
    close(text);
    const program_result result = program.finish();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, instructions_on_screen);
    EXPECT_EQ(result.standard_error,
              error_on_screen("не удалось записать файл \"output.txt\": файл удалили или "
                              "переименовали во время замены, результата в нём нет."));
    EXPECT_EQ(folder.exists("output.txt"), row.output_txt_left);
    if (row.output_txt_left) EXPECT_EQ(folder.read("output.txt"), "saved by someone else\n");
  }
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
  // A text that holds « is quoted with „ and “, so that the quoting stays apart from it.
  std::string warning = list_warning(1, pair_unapplied("x", "€«—»", "один раз"));
  warning.replace(warning.find("«€«—»»"), std::string("«€«—»»").size(), "„€«—»“");
  const case_row rows[] = {
      {"Russian Windows", false, on_console(whole_dialogue), warnings_on_screen({warning})},
      {"English Windows", true, with_carriage_returns(whole_dialogue),
       with_carriage_returns("\n\n" + warning)},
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
  return on_console(
      std::string("Замена текста по списку (replace-by-list " PROGRAM_VERSION ").\n"
                  "\n"
                  "Программа переписывает текст из файла \"input.txt\" в файл \"output.txt\",\n"
                  "заменяя в нём слова и фразы по списку замен из файла \"list.txt\".\n"
                  "Все три файла она ищет в текущей папке - в той, из которой её запустили.\n"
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

// Explorer starts a program from inside a zip in a copy it unpacked into a folder of its own
// in the user's temporary folder.
TEST(end_to_end, a_run_in_the_temporary_folder_of_windows_says_it_seems_started_from_an_archive) {
  if (!testing_a_windows_program()) GTEST_SKIP() << "a Windows file manager's habit";
  const program_result temporary = run_command(windows_helper_command({"temporary-folder"}), "/");
  ASSERT_EQ(temporary.exit_status, 0) << temporary.standard_output;
  std::string temporary_folder_path = temporary.standard_output;
  while (!temporary_folder_path.empty() &&
         std::string("\r\n/").find(temporary_folder_path.back()) != std::string::npos)
    temporary_folder_path.pop_back();
  const temporary_folder unpacked(temporary_folder_path);
  unpacked.write("input.txt", "кот\n");
  unpacked.write("list.txt", "кот\nпёс\n\n");
  const program_result result = run_program(unpacked.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error,
            on_console("Внимание: похоже, программа запущена прямо из архива.\n"
                       "Распакуйте архив в обычную папку и запустите программу оттуда.\n\n"));
  // Everything else goes on as in any folder.
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(unpacked.read("output.txt"), as_written("пёс\n"));
}

}  // namespace

// On a file system that cannot lock (NFS without its lock service, some FUSE and SMB
// mounts), flock fails with one of these: the run goes on without the lock, as if there
// were nothing to say. A library preloaded into the program makes flock fail so.
TEST(end_to_end, a_file_system_without_locks_still_gets_its_run) {
  if (testing_a_windows_program()) GTEST_SKIP() << "flock is a call of POSIX systems";
  for (const int number : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL}) {
    SCOPED_TRACE(number);
    temporary_folder folder;
    folder.write("input.txt", "cat one\ncat two\n");
    folder.write("list.txt", "cat\ndog\n\n");
    folder.write("output.txt", "an earlier result\n");
    program_options options;
    options.environment = {"LC_ALL=C.UTF-8", "LD_PRELOAD=" FLOCK_UNSUPPORTED_LIBRARY,
                           "FLOCK_FAILS_WITH=" + std::to_string(number)};
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, whole_dialogue);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(folder.read("output.txt"), "dog one\ndog two\n");
  }
}

// A full disk (or a quota) in the middle of the result: the lines that fit stay, whole, and
// the run says why it ended. A tmpfs of 1.5 MB, most of it taken by input.txt.
TEST(end_to_end, a_full_disk_leaves_whole_lines_in_output_txt) {
  mounted_file_system disk(mounted_file_system::kind::small_tmpfs);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.why_not();
  temporary_folder folder(disk.mount_point());
  std::string input;
  std::string expected;
  for (int line = 0; line < 30000; ++line) {
    input += "кот " + std::to_string(line) + " ест\n";
    expected += "большой пушистый кот " + std::to_string(line) + " ест\n";
  }
  folder.write("input.txt", input);
  folder.write("list.txt", "кот\nбольшой пушистый кот\n\n");
  const program_result result = run_program(folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось записать файл \"output.txt\": на диске не осталось места."));
  const std::string output = folder.read("output.txt");
  ASSERT_FALSE(output.empty());
  EXPECT_LT(output.size(), as_written(expected).size());
  EXPECT_EQ(output.back(), '\n') << "a line torn in the middle";
  EXPECT_EQ(output, as_written(expected).substr(0, output.size()));
}

// A stop comes between two lines, whatever the list: with tens of thousands of pairs a block
// of text is megabytes long, and the run ends in the middle of it with the lines rewritten so
// far. output.txt is a FIFO that the test reads: the signal comes while the program is held
// writing the first part of the block's result.
TEST(end_to_end, a_stop_with_a_large_list_ends_the_run_in_the_middle_of_a_block) {
  if (testing_a_windows_program()) GTEST_SKIP() << "signals and FIFOs are those of Linux";
  temporary_folder folder;
  std::string list;
  for (int pair = 0; pair < 40000; ++pair)
    list += "w" + std::to_string(100000 + pair) + "\nv" + std::to_string(100000 + pair) + "\n\n";
  folder.write("list.txt", list);
  std::string input;
  std::string expected;
  for (int line = 0; line < 60000; ++line) {
    const std::string number = std::to_string(100000 + line);
    input += "line " + number + " holds w1" + number.substr(1) + " among other words\n";
    expected += "line " + number + " holds v1" + number.substr(1) + " among other words\n";
  }
  folder.write("input.txt", input);
  const int output = output_txt_as_a_fifo_read_by_the_test(folder);
  ASSERT_GE(output, 0);
  running_program program(program_command(), folder.path(), {});
  ASSERT_TRUE(program_took_output_txt(program));
  std::string written(1, '\0');
  ASSERT_EQ(read(output, written.data(), 1), 1) << "no result came";
  program.send_signal(SIGINT);
  char buffer[65536];
  for (ssize_t count; (count = read(output, buffer, sizeof buffer)) > 0;)
    written.append(buffer, count);
  close(output);
  const program_result result = program.finish();
  EXPECT_EQ(result.terminating_signal, SIGINT);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), '\n');
  EXPECT_EQ(written, expected.substr(0, written.size()));
  EXPECT_LT(written.size(), expected.size() / 2) << "the block was rewritten to its end first";
}

// output.txt a FIFO: the program takes it without waiting, so it speaks whatever the FIFO; a
// reader that comes before ENTER gets the result, and without one the run ends with the cause.
TEST(end_to_end, an_output_txt_fifo_never_holds_the_program_before_it_speaks) {
  if (testing_a_windows_program()) GTEST_SKIP() << "a Windows program does not write a FIFO";
  for (const bool a_reader_comes : {true, false}) {
    SCOPED_TRACE(a_reader_comes ? "a reader comes at the first wait" : "nobody reads");
    temporary_folder folder;
    folder.write("input.txt", "cat\n");
    folder.write("list.txt", "cat\ndog\n\n");
    ASSERT_EQ(mkfifo(folder.path_of("output.txt").c_str(), 0666), 0);
    program_options options;
    options.standard_input = "";
    options.keep_standard_input_open = true;
    running_program program(program_command(), folder.path(), options);
    EXPECT_EQ(program.read_standard_output_until(instructions_on_screen), instructions_on_screen);
    int reader = -1;
    if (a_reader_comes) {
      reader = open(folder.path_of("output.txt").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    }
    program.type("\n");
    std::string written;
    if (a_reader_comes) {
      // A read before the program opened its end would find no writer, and so the end.
      EXPECT_EQ(program.read_standard_output_until(whole_dialogue), whole_dialogue);
      char buffer[256];
      for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;)
        written.append(buffer, count);
      close(reader);
    }
    program.type("\n");
    const program_result result = program.finish();
    if (a_reader_comes) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.standard_output, whole_dialogue);
      EXPECT_EQ(result.standard_error, "");
      EXPECT_EQ(written, "dog\n");
    } else {
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.standard_output, instructions_on_screen);
      EXPECT_EQ(result.standard_error,
                error_on_screen("не удалось открыть для записи файл \"output.txt\": никто не "
                                "читает этот файл (это канал или устройство, а не обычный файл)."));
    }
  }
}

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
