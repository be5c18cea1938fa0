// Failures and edges: each file the program cannot open, read or write ends the run with the
// cause and without harm to the text and the list; files held by other programs, a FIFO or a
// link in output.txt's place, a disk, a file size or an address space that runs out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "end_to_end_helpers.h"

namespace {

TEST(end_to_end, working_file_failures_stop_the_pass_with_an_error_and_status_1) {
  struct case_row {
    const char* what;
    void (*prepare)(const temporary_folder&);
    bool as_unprivileged_user;
    std::string expected_error;
    bool linux_program_only = false;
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
       "не удалось открыть файл \"output.txt\" для записи: под этим именем папка, а не файл."},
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
       "не удалось открыть файл \"output.txt\" для записи: нет доступа."},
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
       false, "не удалось прочитать файл \"input.txt\": ошибка чтения или записи на диске.",
       // Against the Linux program only: Wine reports a failed read of that file in its own way.
       true},
  };
  const std::string input = "кот\n";
  const std::string list = "кот\nпёс\n\n";
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.linux_program_only && testing_a_windows_program()) continue;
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

// Notepad's «Юникод»: rewriting such a file line by line would break it apart. The run is
// refused before output.txt is emptied, as for a file that cannot be opened: the last result
// stays.
TEST(end_to_end, a_file_in_utf16_is_refused_and_the_last_result_is_kept) {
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
      folder.write("output.txt", "the result of an earlier run\n");
      const program_result result = run_program(folder.path());
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.standard_output, on_console(instructions_on_screen));
      EXPECT_EQ(result.standard_error,
                error_on_screen("не удалось прочитать файл \"" + std::string(name) +
                                "\": он сохранён в кодировке UTF-16 (в Блокноте она "
                                "называется «Юникод» или «UTF-16 LE»), а программа её не "
                                "читает."));
      EXPECT_EQ(folder.read("output.txt"), "the result of an earlier run\n");
      EXPECT_EQ(folder.read("input.txt"), input);
      EXPECT_EQ(folder.read("list.txt"), list);
    }
  }
}

// A list larger than the program takes (a gigabyte) is refused by its size before output.txt
// is emptied; a list that grows so during the pass is refused at its look (a unit test).
TEST(end_to_end, a_list_too_large_is_refused_and_the_last_result_is_kept) {
  temporary_folder folder;
  folder.write("input.txt", "cat\n");
  folder.write("list.txt", "cat\ndog\n\n");
  // Zeros after the pair, at no cost to the disk.
  std::filesystem::resize_file(folder.path_of("list.txt"), (std::uintmax_t{1} << 30) + 1);
  folder.write("output.txt", "the result of an earlier run\n");
  const program_result result = run_program(folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, on_console(instructions_on_screen));
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось прочитать файл \"list.txt\": список замен слишком "
                            "большой: программа берёт списки не больше 1 ГБ."));
  EXPECT_EQ(folder.read("output.txt"), "the result of an earlier run\n");
}

// A text that comes through a pipe cannot be looked at before it comes: the run starts (the
// last result emptied) without waiting for it, and the text is refused as it comes. The test
// feeds the FIFO once output.txt is emptied.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, a_text_in_utf16_through_a_fifo_is_refused_as_it_comes) {
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  folder.write("list.txt", "cat\ndog\n\n");
  folder.write("output.txt", "the result of an earlier run\n");
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  EXPECT_TRUE(wait_until([&] { return folder.read("output.txt").empty(); }));
  write_all(text, std::string("\xFF\xFE"
                              "c\0a\0t\0\r\0\n\0",
                              12));
  close(text);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, instructions_on_screen);
  EXPECT_EQ(result.standard_error,
            error_on_screen("не удалось прочитать файл \"input.txt\": он сохранён в кодировке "
                            "UTF-16 (в Блокноте она называется «Юникод» или «UTF-16 LE»), а "
                            "программа её не читает."));
  EXPECT_EQ(folder.read("output.txt"), "");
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
              error_on_screen("не удалось открыть файл \"output.txt\" для записи: это тот же файл, "
                              "что и \"" +
                              std::string(row.other) + "\"."));
    EXPECT_EQ(folder.read("input.txt"), expected_input);
    EXPECT_EQ(folder.read("list.txt"), expected_list);
  }
}

// Another Windows program holds a file open without sharing it, for longer than a moment:
// the file is named as busy. A second copy of this program is told apart by the mark only it
// makes on the folder, so whatever else holds output.txt is another program.
// Against the Windows program only: sharing modes are those of Windows.
TEST(end_to_end_windows_only, a_file_held_by_another_program_is_named_as_busy) {
  struct case_row {
    const char* file;
    std::string expected_error;
  };
  const case_row rows[] = {
      {"output.txt",
       "не удалось открыть файл \"output.txt\" для записи: файл открыт в другой программе."},
      {"input.txt", "не удалось открыть файл \"input.txt\": файл открыт в другой программе."},
      {"list.txt", "не удалось открыть файл \"list.txt\": файл открыт в другой программе."},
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

// An antivirus scan of a large file, a sync client or an editor saving holds a file without
// sharing it for a while: the program waits that out, for up to five seconds. The holder lets
// go once the program has met the hold, or once it has tried the file again and again for
// longer than the second it always waited: 150 openings the test counts are 150 tries (75 for
// output.txt, whose try opens it twice) of the 250 in five seconds; fewer than 150 are never
// counted.
// Against the Windows program only: sharing modes are those of Windows.
TEST(end_to_end_windows_only, a_file_held_for_a_while_is_waited_out) {
  struct case_row {
    const char* file;
    int openings_before_it_lets_go;
  };
  const case_row rows[] = {{"list.txt", 1},    {"list.txt", 150}, {"input.txt", 1},
                           {"input.txt", 150}, {"output.txt", 1}, {"output.txt", 150}};
  for (const case_row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + ", let go after " +
                 std::to_string(row.openings_before_it_lets_go) + " openings");
    temporary_folder folder;
    folder.write("input.txt", "cat one\ncat two\n");
    folder.write("list.txt", "cat\ndog\n\n");
    folder_events_watch openings(folder.path(), IN_OPEN);
    program_options holding;
    holding.standard_input = "";
    holding.keep_standard_input_open = true;
    running_program holder(windows_helper_command({"hold", row.file}), folder.path(), holding);
    ASSERT_NE(holder.read_standard_output_until("held").find("held"), std::string::npos);
    program_options options;
    options.standard_input = "";
    options.keep_standard_input_open = true;
    running_program program(program_command(), folder.path(), options);
    EXPECT_EQ(program.read_standard_output_until(on_console(instructions_on_screen)),
              on_console(instructions_on_screen));
    openings.happened_to_since_last_asked("");
    program.type("\n");
    ASSERT_TRUE(openings.wait_for(row.file, row.openings_before_it_lets_go));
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

// A write that fails half way leaves whole lines, or, where output.txt cannot be cut back to
// them (a library preloaded into the program makes that fail), says that the last line may
// be torn.
// Against the Linux program only: a file size limit is a Linux limit.
TEST(end_to_end_linux_only, a_write_that_fails_half_way_keeps_the_whole_lines_written) {
  const std::string too_large =
      "не удалось записать файл \"output.txt\": файл стал слишком большим для этого диска.";
  // Lines of 11 bytes: the limit comes in the middle of one. A text in blocks, rewritten in
  // parts on as many threads as the machine gives, is written a block of parts at a time.
  for (const auto& [lines, limit] : {std::pair{1000, 5000}, std::pair{60000, 400005}})
    for (const bool cut_back_fails : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << lines << " lines"
                   << (cut_back_fails ? ", the cut-back fails" : ", the cut-back works"));
      std::string input;
      for (int line = 0; line < lines; ++line)
        input += "line " + std::to_string(100000 + line).substr(1) + "\n";
      temporary_folder folder;
      folder.write("input.txt", input);
      program_options options;
      options.file_size_limit = static_cast<unsigned long long>(limit);
      if (cut_back_fails)
        options.environment = {"LC_ALL=C.UTF-8", "LD_PRELOAD=" CUT_BACK_FAILS_LIBRARY};
      const program_result result = run_program(folder.path(), options);
      EXPECT_EQ(result.exit_status, 1);
      if (!cut_back_fails) {
        EXPECT_EQ(result.standard_error, error_on_screen(too_large));
        EXPECT_EQ(folder.read("output.txt"), input.substr(0, limit / 11 * 11))
            << "whole lines only";
        continue;
      }
      EXPECT_EQ(result.standard_error,
                error_on_screen(too_large +
                                " Последняя строка в файле \"output.txt\" может быть оборвана на "
                                "середине."));
      EXPECT_EQ(folder.read("output.txt"), input.substr(0, limit)) << "the torn line told of";
    }
}

// Out of memory anywhere on the way of a line: the lines before it are in output.txt, whole,
// and the run ends with the cause and the line. The limit is the program's address space, which
// no machine's speed changes.
// Against the Linux program only: an address-space limit is a Linux limit. Not in a sanitized
// build, whose program needs far more address space than any limit.
#if !PROGRAM_UNDER_TEST_IS_SANITIZED
TEST(end_to_end_linux_only, running_out_of_memory_is_reported_with_the_lines_before_it_written) {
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
       "не удалось прочитать файл \"list.txt\": не хватает памяти при обработке строки 1 "
       "файла \"input.txt\".",
       ""},
      // Each replacement makes the line longer and puts a new occurrence in: it would grow
      // until the work bound, to several times the memory allowed.
      // It ends at half of what the memory allowed leaves beside the program's own 20 MiB.
      {"a line that grows past the memory as it is rewritten",
       "first ab\n" + doubling_line + "\nlast\n", "ab\nbbaa\n\n", 0, 0,
       "не удалось обработать строку 2 файла \"input.txt\": пары списка сделали бы её длиннее "
       "22 МБ — на паре со строки 1 файла \"list.txt\". Похоже, пары снова и снова удлиняют эту "
       "строку; то, что обработано до неё, записано.",
       "first "},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    if (row.input_size != 0)
      std::filesystem::resize_file(folder.path_of("input.txt"), row.input_size);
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

// Thirty pairs a -> aa double the line "a" thirty times, to a gigabyte. The line ends the run
// at the pair that would make it longer than half of what the memory allowed leaves, with the lines
// before it written; a stop while the line grows ends the run at once, with the same lines.
TEST(end_to_end_linux_only, a_list_that_doubles_a_line_ends_at_its_limit_or_at_a_stop) {
  std::string list;
  for (int pair = 0; pair < 30; ++pair) list += "a\naa\n\n";
  {
    SCOPED_TRACE("the limit");
    temporary_folder folder;
    folder.write("input.txt", "x\na\ny\n");
    folder.write("list.txt", list);
    program_options options;
    // A line of 118 MB at most: the 27th pair, on line 79, would make 128.
    options.address_space_limit = 256 << 20;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, instructions_on_screen);
    EXPECT_EQ(result.standard_error,
              error_on_screen("не удалось обработать строку 2 файла \"input.txt\": пары списка "
                              "сделали бы её длиннее 118 МБ — на паре со строки 79 файла "
                              "\"list.txt\". Похоже, пары снова и снова удлиняют эту строку; то, "
                              "что обработано до неё, записано."));
    EXPECT_EQ(folder.read("output.txt"), "x\n");
  }
  {
    SCOPED_TRACE("a stop");
    temporary_folder folder;
    folder.write("input.txt", "x\na\ny\n");
    folder.write("list.txt", list);
    program_options options;
    // A line of 1014 MB at most, which the stop must not wait for.
    options.address_space_limit = std::uintmax_t{2} << 30;
    running_program program(program_command(), folder.path(), options);
    ASSERT_TRUE(wait_until([&] { return program.resident_bytes() > (16u << 20); }))
        << "the line did not grow";
    // Held still while its memory is read, then stopped as it goes on: however late the test
    // looked, the line may grow only by the work before the next question for a stop.
    program.send_signal(SIGSTOP);
    ASSERT_TRUE(wait_until([&] { return program.stopped(); }));
    const unsigned long long at_the_stop = program.resident_bytes();
    program.send_signal(SIGTERM);
    program.send_signal(SIGCONT);
    const program_result result = program.finish();
    EXPECT_EQ(result.terminating_signal, SIGTERM) << result.standard_error;
    EXPECT_LT(result.peak_resident_bytes, at_the_stop + (64u << 20))
        << at_the_stop << " bytes held at the stop";
    EXPECT_EQ(folder.read("output.txt"), "x\n");
  }
}
#endif  // !PROGRAM_UNDER_TEST_IS_SANITIZED

// Memory that runs out outside the way of a line: at the very start, when not even an
// exception can be had, or as the pass takes its block before its first line. The run ends with
// the program's own message, the last result kept or output.txt emptied and holding no line.
// A library preloaded into the program makes allocations fail.
// Against the Linux program only: the library is preloaded as Linux does it. Not in a sanitized
// build, whose allocator the library cannot stand in front of.
#if !PROGRAM_UNDER_TEST_IS_SANITIZED
TEST(end_to_end_linux_only, memory_that_runs_out_as_the_run_or_the_pass_starts_is_told) {
  struct case_row {
    const char* what;
    std::vector<std::string> failing;
    std::string output_on_screen;
    std::string error;
    std::string output;
  };
  const case_row rows[] = {
      {"every allocation from the start",
       {"FAILING_CALLS_KIND=memory", "FAILING_CALLS_AT=1", "FAILING_CALLS_FROM_ON=1"},
       "",
       "не удалось открыть файл \"input.txt\": не хватает памяти.",
       "the result of an earlier run\n"},
      {"the first block's",
       {"FAILING_CALLS_KIND=memory", "FAILING_CALLS_AT=1", "FAILING_CALLS_AT_LEAST=262144"},
       instructions_on_screen,
       "не удалось обработать строку 1 файла \"input.txt\": не хватает памяти.",
       ""},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", "cat one\ncat two\n");
    folder.write("list.txt", "cat\ndog\n\n");
    folder.write("output.txt", "the result of an earlier run\n");
    program_options options;
    options.environment = {"LC_ALL=C.UTF-8", "LD_PRELOAD=" FAILING_CALLS_LIBRARY};
    options.environment.insert(options.environment.end(), row.failing.begin(), row.failing.end());
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.terminating_signal, 0);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, row.output_on_screen);
    EXPECT_EQ(result.standard_error, error_on_screen(row.error));
    EXPECT_EQ(folder.read("output.txt"), row.output);
  }
}
#endif  // !PROGRAM_UNDER_TEST_IS_SANITIZED

// A call that a signal, a network file system or a debugger interrupts (EINTR) is made
// again: with every open, truncation, fcntl and flock, stat, read, write and close of the
// working files interrupted once, the run is a clean one. A library preloaded into the program
// interrupts every other call of the kind, each first try of a call made again.
// Against the Linux program only: the library is preloaded as Linux does it.
TEST(end_to_end_linux_only, an_interrupted_call_is_made_again) {
  for (const char* kind : {"open", "truncate", "fcntl", "stat", "read", "write", "close"}) {
    SCOPED_TRACE(kind);
    temporary_folder folder;
    folder.write("input.txt", "cat one\ncat two\n");
    folder.write("list.txt", "cat\ndog\n\n");
    folder.write("output.txt", "the result of an earlier run\n");
    program_options options;
    options.environment = {"LC_ALL=C.UTF-8",
                           "LD_PRELOAD=" FAILING_CALLS_LIBRARY,
                           "FAILING_CALLS_KIND=" + std::string(kind),
                           "FAILING_CALLS_AT=1",
                           "FAILING_CALLS_EVERY_OTHER=1",
                           "FAILING_CALLS_ERROR=" + std::to_string(EINTR)};
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, whole_dialogue);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(folder.read("output.txt"), "dog one\ndog two\n");
  }
}

// Too many files open, in the program (EMFILE: a limit of four descriptors leaves it one
// beside its standard streams, which output.txt takes) or in the whole system (ENFILE, which a
// library preloaded into the program gives every open): told in words, with what to do. With
// no descriptor left for iconv's modules, the dialogue is converted by the program's own table.
// Against the Linux program only: descriptor limits and the library are Linux's.
TEST(end_to_end_linux_only, too_many_open_files_are_told_in_words) {
  struct case_row {
    const char* what;
    unsigned long long open_files_limit;
    std::vector<std::string> environment;
    std::string error;
  };
  const std::string in_words = "слишком много открытых файлов.";
  const case_row rows[] = {
      {"in the program",
       4,
       {"LC_ALL=C.UTF-8"},
       "не удалось открыть файл \"input.txt\": " + in_words},
      {"in the system",
       0,
       {"LC_ALL=C.UTF-8", "LD_PRELOAD=" FAILING_CALLS_LIBRARY, "FAILING_CALLS_KIND=open",
        "FAILING_CALLS_AT=1", "FAILING_CALLS_FROM_ON=1",
        "FAILING_CALLS_ERROR=" + std::to_string(ENFILE)},
       "не удалось открыть файл \"output.txt\" для записи: " + in_words},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
#if PROGRAM_UNDER_TEST_IS_SANITIZED
    // UBSan's check of an object's type makes a pipe of its own, which a full table of
    // descriptors refuses: it then takes the object for one of another type.
    if (row.open_files_limit != 0) continue;
#endif  // PROGRAM_UNDER_TEST_IS_SANITIZED
    temporary_folder folder;
    folder.write("input.txt", "cat one\ncat two\n");
    folder.write("list.txt", "cat\ndog\n\n");
    folder.write("output.txt", "the result of an earlier run\n");
    program_options options;
    options.environment = row.environment;
    options.open_files_limit = row.open_files_limit;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, instructions_on_screen);
    EXPECT_EQ(result.standard_error, error_on_screen(row.error));
    EXPECT_EQ(folder.read("output.txt"), "the result of an earlier run\n");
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
  EXPECT_EQ(
      result.standard_error,
      error_on_screen("не удалось записать файл \"output.txt\": на диске не осталось места."));
  const std::string output = folder.read("output.txt");
  ASSERT_FALSE(output.empty());
  EXPECT_LT(output.size(), as_written(expected).size());
  EXPECT_EQ(output.back(), '\n') << "a line torn in the middle";
  EXPECT_EQ(output, as_written(expected).substr(0, output.size()));
}

// output.txt a FIFO: the program takes it without waiting, so it speaks whatever the FIFO. A
// reader there at ENTER gets the result; without one, or with one that has gone away by then,
// the run ends with the cause instead of without a word.
// Against the Linux program only: a Windows program does not write a FIFO.
TEST(end_to_end_linux_only, an_output_txt_fifo_gets_the_result_or_the_cause) {
  enum class reader { comes_at_the_first_wait, leaves_at_the_first_wait, never_comes };
  struct case_row {
    const char* what;
    reader reading;
    int exit_status;
    std::string expected_output;
    std::string expected_error;
    std::string expected_written;
  };
  const std::string nobody_reads =
      "никто не читает этот файл (это канал или устройство, а не обычный файл).";
  const case_row rows[] = {
      {"a reader comes at the first wait", reader::comes_at_the_first_wait, 0, whole_dialogue, "",
       "dog\n"},
      {"a reader there from the start leaves at the first wait", reader::leaves_at_the_first_wait,
       1, instructions_on_screen,
       error_on_screen("не удалось записать файл \"output.txt\": " + nobody_reads), ""},
      {"nobody reads", reader::never_comes, 1, instructions_on_screen,
       error_on_screen("не удалось открыть файл \"output.txt\" для записи: " + nobody_reads), ""},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", "cat\n");
    folder.write("list.txt", "cat\ndog\n\n");
    int output = -1;
    if (row.reading == reader::leaves_at_the_first_wait) {
      output = output_txt_as_a_fifo_read_by_the_test(folder);
      ASSERT_GE(output, 0);
    } else {
      ASSERT_EQ(mkfifo(folder.path_of("output.txt").c_str(), 0666), 0);
    }
    program_options options;
    options.standard_input = "";
    options.keep_standard_input_open = true;
    running_program program(program_command(), folder.path(), options);
    EXPECT_EQ(program.read_standard_output_until(instructions_on_screen), instructions_on_screen);
    if (row.reading == reader::comes_at_the_first_wait) {
      output = open(folder.path_of("output.txt").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(output, 0);
      fcntl(output, F_SETFL, fcntl(output, F_GETFL) & ~O_NONBLOCK);
    } else if (row.reading == reader::leaves_at_the_first_wait) {
      close(output);
      output = -1;
    }
    program.type("\n");
    std::string written;
    if (output >= 0) {
      // A read before the program opened its end would find no writer, and so the end.
      EXPECT_EQ(program.read_standard_output_until(whole_dialogue), whole_dialogue);
      char buffer[256];
      for (ssize_t count; (count = read(output, buffer, sizeof buffer)) > 0;)
        written.append(buffer, count);
      close(output);
    }
    program.type("\n");
    const program_result result = program.finish();
    EXPECT_EQ(result.exit_status, row.exit_status);
    EXPECT_EQ(result.standard_output, row.expected_output);
    EXPECT_EQ(result.standard_error, row.expected_error);
    EXPECT_EQ(written, row.expected_written);
  }
}

// The result written to a file that is no longer under the name output.txt is nowhere the
// user would look for it: the run ends with an error instead of the completion message, and
// a file saved as output.txt meanwhile is left as it was saved. input.txt is a FIFO fed a
// line at a time, so that the change comes between two lines of the pass.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, an_output_txt_deleted_or_replaced_during_the_pass_is_reported) {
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

}  // namespace
