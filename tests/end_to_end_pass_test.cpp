// The pass and the list it follows: the text rewritten byte for byte, and each line rewritten
// by the list as list.txt holds it at that line, however an editor saves it meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "end_to_end_helpers.h"

namespace {

// Whatever bytes the text and the list hold, the text is rewritten byte for byte, and an
// older, longer result is replaced whole.
TEST(end_to_end, the_text_is_rewritten_byte_for_byte_by_the_list) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::string expected_output;
  };
  const case_row rows[] = {
      {"a Russian text in Windows-1251",
       windows_1251("Кот сидел на окне.\r\nКот и кошка ели ёжиков.\r\nКонкатенация скотов\r\n"),
       windows_1251("Кот\r\nПёс\r\n\r\nёжиков\r\nЁЖИКОВ\r\n\r\n"),
       windows_1251("Пёс сидел на окне.\r\nПёс и кошка ели ЁЖИКОВ.\r\nКонкатенация скотов\r\n")},
      // The Windows C runtime ends a text-mode file at the first Ctrl-Z: nothing after one may
      // be lost.
      {"Ctrl-Z bytes", "cat\x1A cat\r\nafter \x1A\x1A the end\r\n\x1A",
       "cat\r\ndog\r\n\r\n\x1A\r\n|\r\n\r\n", "dog| dog\r\nafter || the end\r\n|\r\n"},
      // In Windows-1251 «яю» are the bytes FF FE, the byte-order mark of UTF-16: a text or a
      // list that begins with them is still rewritten as any other.
      {"a Windows-1251 input.txt that begins with яю", windows_1251("яюют кот\nкот\n"),
       windows_1251("кот\nпёс\n\n"), as_written(windows_1251("яюют пёс\nпёс\n"))},
      {"a Windows-1251 list.txt that begins with яю", windows_1251("кот яю\n"),
       windows_1251("яю\nЯЮ\n\nкот\nпёс\n\n"), as_written(windows_1251("пёс ЯЮ\n"))},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    folder.write("output.txt", "an old, long result that must go\n");
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(folder.read("output.txt"), row.expected_output);
    EXPECT_EQ(folder.read("input.txt"), row.input);
    EXPECT_EQ(folder.read("list.txt"), row.list);
  }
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
                            "файл при обработке строки " +
                            std::to_string(steps.size() + 1) + " файла \"input.txt\"."));
  EXPECT_EQ(folder.read("output.txt"), expected_output);
}

// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, each_line_gets_the_list_of_its_moment) {
  temporary_folder folder;
  check_that_each_line_gets_the_list_of_its_moment(folder);
}

// Where a list's times cannot tell two saves in the same second apart, its bytes do.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only,
     each_line_gets_the_list_of_its_moment_with_file_times_in_whole_seconds) {
  mounted_file_system image(mounted_file_system::kind::ext2_image_with_times_in_seconds);
  if (!image.mounted()) GTEST_SKIP() << "no ext2 file system to test on: " << image.why_not();
  {
    temporary_folder folder(image.mount_point());
    check_that_each_line_gets_the_list_of_its_moment(folder);
  }
}

// input.txt is a pipe fed a line at a time, so the test knows which line the program is at.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, a_list_deleted_during_the_pass_stops_it_at_that_line) {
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
            error_on_screen("не удалось открыть файл \"list.txt\": такого файла нет при обработке "
                            "строки 2 файла \"input.txt\"."));
  EXPECT_EQ(folder.read("output.txt"), "dog one\n");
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
// progress is one the test holds open for writing, for as long as it likes: it goes on until
// the program, having read the list, sleeps, which it does either waiting for the writer or,
// had it taken the list as it was and written the line, waiting for the next line of
// input.txt.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, a_list_saved_during_the_pass_is_never_taken_empty_or_half_written) {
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
      ASSERT_TRUE(wait_until(
          [&] { return !program.files_waited_on().empty() || !program.still_running_after(0); }));
      const std::vector<std::string> waited_on = program.files_waited_on();
      EXPECT_EQ(std::count(waited_on.begin(), waited_on.end(), folder.path_of("input.txt")), 0)
          << "the program went on to the next line while its list was being saved";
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

// An editor or a script that saves by emptying list.txt and writing it anew, hundreds of
// times during one pass: every line gets one whole list that was saved, never the emptied
// file nor a part of one. Each save's list makes its own line of "x y" (and holds enough
// pairs to be read in more than one go), so a line tells which list it got. input.txt is a
// FIFO fed a line at a time, at a step of the save that changes from save to save: before
// it, once the file is emptied, half written, or written but not yet closed; the line's
// output is waited for before the next save. Fed before the save, the line gets the list
// before it or the one it saved, whichever the look met; fed later, the one it saved.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, a_list_emptied_and_written_again_and_again_is_never_taken_in_part) {
  constexpr int saves = 400;
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  const std::string list_txt = folder.path_of("list.txt");
  std::string filler;
  for (int pair = 0; pair < 300; ++pair) filler += "unused " + std::to_string(pair) + "\nnever\n\n";
  const auto list_number = [&](int number) {
    const std::string mark = std::to_string(number);
    return "x\nN" + mark + "\n\n" + filler + "y\nM" + mark + "\n\n";
  };
  const auto line_by_list_number = [](int number) {
    const std::string mark = std::to_string(number);
    return "N" + mark + " M" + mark + "\n";
  };
  folder.write("list.txt", list_number(0));
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  std::string output;
  for (int number = 1; number <= saves; ++number) {
    const int line_fed_at_step = number % 4;
    const auto step = [&](int step) {
      if (step == line_fed_at_step) write_all(text, "x y\n");
    };
    const std::string list = list_number(number);
    step(0);
    {
      held_for_writing editor(list_txt, O_TRUNC);
      step(1);
      editor.write(list.substr(0, list.size() / 2));
      step(2);
      editor.write(list.substr(list.size() / 2));
      step(3);
    }
    ASSERT_TRUE(wait_until([&] {
      output = folder.read("output.txt");
      return std::count(output.begin(), output.end(), '\n') >= number ||
             !program.still_running_after(0);
    }));
    const std::string line = output.substr(output.rfind('\n', output.size() - 2) + 1);
    ASSERT_TRUE(line == line_by_list_number(number) ||
                (line_fed_at_step == 0 && line == line_by_list_number(number - 1)))
        << "line " << number << ", fed at step " << line_fed_at_step
        << " of the save, got a list that was never saved whole: " << line;
  }
  close(text);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, whole_dialogue);
  EXPECT_EQ(result.standard_error, "");
}

// The user saves list.txt just before pressing ENTER, and the save is still at work as the
// pass looks at the list for its first line: the look waits for it, as for a save begun
// during the pass. input.txt is a FIFO, so that the first look comes when the test feeds it;
// the save is completed once the program has read the half-written list and then either
// waits or has written the line.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, a_save_at_work_as_enter_is_pressed_is_waited_for) {
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  folder.write("list.txt", "x\nA\n\ny\nB\n\n");
  program_options options;
  options.standard_input = "";
  options.keep_standard_input_open = true;
  running_program program(program_command(), folder.path(), options);
  program.read_standard_output_until(on_console(instructions_on_screen));
  std::optional<held_for_writing> editor;
  editor.emplace(folder.path_of("list.txt"), O_TRUNC);
  editor->write("x\nC\n\ny");
  folder_events_watch readings(folder.path(), IN_CLOSE_NOWRITE);
  program.type("\n");
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  // Read once as the run starts, to tell at once when it cannot be; the pass then waits for
  // the text.
  ASSERT_TRUE(readings.wait_for("list.txt"));
  readings.happened_to_since_last_asked("list.txt");
  write_all(text, "x y\n");
  ASSERT_TRUE(readings.wait_for("list.txt"));
  ASSERT_TRUE(wait_until(
      [&] { return program.waiting_for_an_event() || !folder.read("output.txt").empty(); }));
  editor->write("\nD\n\n");
  editor.reset();
  close(text);
  program.type("\n");
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, whole_dialogue);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(folder.read("output.txt"), "C D\n");
}

// A program that holds list.txt open for writing and does not close it: the program waits
// for it a few seconds, then takes the list as it is, and the run ends. Redirected, standard
// output stays the dialogue (a terminal gets one line more: tests/terminal_dialogue_test.sh).
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, a_list_written_for_longer_than_the_wait_is_taken_as_it_is_then) {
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
// finishes once the program has found it at work and looked again gives every line the
// whole new list; one that never does is waited for a few seconds, then the list is taken as
// it is and the run ends.
// Against the Windows program only: sharing modes are those of Windows.
TEST(end_to_end_windows_only,
     a_windows_program_saving_the_list_is_waited_for_a_few_seconds_at_most) {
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
    // Wine opens the file on Linux before it applies Windows' sharing rules: each look at
    // list.txt is seen, the refused ones too.
    folder_events_watch openings(folder.path(), IN_OPEN);
    running_program program(program_command(), folder.path(), {});
    // ENTER is typed already: the pass starts once the instructions are out.
    program.read_standard_output_until(on_console(instructions_on_screen));
    openings.happened_to_since_last_asked("list.txt");
    if (finishes) {
      // The pass opens the list twice at most before it finds the writer at work (an opening
      // that keeps writers out, refused, then one that lets them write); any later one is a
      // look at whether the save is over. Openings in one batch of events may be told as one,
      // or made before the batch above: this may wait for a look or two more, which keep
      // coming while the program waits.
      int batches_of_openings = 0;
      ASSERT_TRUE(wait_until([&] {
        if (openings.happened_to_since_last_asked("list.txt")) ++batches_of_openings;
        return batches_of_openings >= 3 || !program.still_running_after(0);
      }));
      EXPECT_GE(batches_of_openings, 3) << "the program ended without waiting for the save";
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
// Against the Linux program only: a Windows program does not write a FIFO.
TEST(end_to_end_linux_only, a_list_renamed_over_during_a_long_pass_takes_over_from_one_block_on) {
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

}  // namespace
