// Two runs and stops: a second copy of the program in the same folder, a window closed or a
// signal at a wait or in the middle of the pass, and what each leaves in the files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "end_to_end_helpers.h"

namespace {

// The instructions invite the user to close the window instead of pressing ENTER: the result
// of the last run is still there afterwards, and so is everything else.
TEST(end_to_end, closing_at_the_first_wait_leaves_every_file_as_it_was) {
  struct case_row {
    const char* what;
    int signal;
  };
  for (const case_row row :
       {case_row{"the window closed (SIGHUP)", SIGHUP}, case_row{"the program killed", SIGKILL}}) {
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

// Two copies started in the same folder would both write output.txt: the one that holds it
// keeps it from its start to its end, and the other one empties nothing, says why after its
// first ENTER, and waits for the second before it ends. The first one is held where the test
// chooses: at its first wait, when output.txt still holds the last run's result; in its pass
// between two lines of input.txt (a FIFO fed a line at a time), when output.txt has a line
// that a second copy could destroy; or at its last wait, with the whole result written.
TEST(end_to_end, a_second_copy_in_the_same_folder_leaves_the_first_ones_result_alone) {
  const std::string held_error =
      "не удалось открыть файл \"output.txt\" для записи: его держит другая копия этой "
      "программы, открытая в этой же папке.";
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
    // Against the Linux program only: a Windows program does not read a FIFO.
    if (row.where == first_one::in_its_pass && testing_a_windows_program()) continue;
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
    // Waiting for ENTER, it sleeps reading the empty pipe of its standard input.
    ASSERT_TRUE(wait_until(
        [&] { return second.waits_for_standard_input() || !second.still_running_after(0); }));
    EXPECT_TRUE(second.waits_for_standard_input()) << "the second copy did not wait for ENTER";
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

// On a file system that cannot lock (NFS without its lock service, some FUSE and SMB
// mounts), flock fails with one of these: the run goes on without the lock, as if there
// were nothing to say. A library preloaded into the program makes flock fail so.
// Against the Linux program only: flock is a call of POSIX systems.
TEST(end_to_end_linux_only, a_file_system_without_locks_still_gets_its_run) {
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

// A signal that comes at a wait for ENTER, from a handler the program did not install (a
// library's, a debugger's) without SA_RESTART, interrupts the read of standard input: that is no
// ENTER, and the wait goes on. The test sends it once the program sleeps reading standard input
// and, once the program has taken it and sleeps there again, finds output.txt as it was (at the
// first wait) or the program still there (at the last). A library preloaded into the program
// installs the handler, for SIGWINCH, which a terminal sends when its window is resized.
// Against the Linux program only: signals and the library are Linux's.
TEST(end_to_end_linux_only, a_signal_at_a_wait_for_enter_does_not_answer_it) {
  temporary_folder folder;
  folder.write("input.txt", "cat one\ncat two\n");
  folder.write("list.txt", "cat\ndog\n\n");
  folder.write("output.txt", "an earlier result\n");
  program_options options;
  options.environment = {"LC_ALL=C.UTF-8", "LD_PRELOAD=" SIGNALS_AT_AWKWARD_MOMENTS_LIBRARY,
                         "INTERRUPTING_SIGNAL=" + std::to_string(SIGWINCH)};
  options.standard_input = "";
  options.keep_standard_input_open = true;
  running_program program(program_command(), folder.path(), options);
  const auto interrupt_the_wait = [&] {
    ASSERT_TRUE(wait_until([&] { return program.waits_for_standard_input(); }));
    program.send_signal(SIGWINCH);
    const auto waits_again = [&] {
      return !program.signal_pending(SIGWINCH) && program.waits_for_standard_input();
    };
    ASSERT_TRUE(wait_until([&] { return waits_again() || !program.still_running_after(0); }));
    ASSERT_TRUE(waits_again()) << "the program did not wait again";
  };
  interrupt_the_wait();
  EXPECT_EQ(folder.read("output.txt"), "an earlier result\n") << "the first wait was answered";
  program.type("\n");
  ASSERT_TRUE(wait_until([&] { return folder.read("output.txt") == "dog one\ndog two\n"; }));
  interrupt_the_wait();
  program.type("\n");
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, whole_dialogue);
  EXPECT_EQ(result.standard_error, "");
}

// A stop that comes as the pass ends, while the program puts back the handlers it caught
// stops with, is acted on as a stop: the program ends by the signal, with the whole result in
// output.txt. A library preloaded into the program raises SIGINT at that moment.
// Against the Linux program only: signals and the library are Linux's.
TEST(end_to_end_linux_only, a_stop_that_comes_as_the_pass_ends_ends_the_program) {
  temporary_folder folder;
  folder.write("input.txt", "cat one\ncat two\n");
  folder.write("list.txt", "cat\ndog\n\n");
  program_options options;
  options.environment = {"LC_ALL=C.UTF-8", "LD_PRELOAD=" SIGNALS_AT_AWKWARD_MOMENTS_LIBRARY,
                         "STOP_AS_THE_HANDLERS_GO_BACK=1"};
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.terminating_signal, SIGINT);
  EXPECT_EQ(result.exit_status, -1);
  EXPECT_EQ(result.standard_output, instructions_on_screen);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(folder.read("output.txt"), "dog one\ndog two\n");
}

// SIGINT, SIGTERM or SIGHUP in the middle of the pass: every line read by then is rewritten
// and in output.txt, and the program ends by that signal. Both files are FIFOs: the test
// feeds a chunk of lines whose output is more than the output pipe holds, and waits until the
// program has read them all and is held writing them, or has written them all and waits for
// more.
// Against the Linux program only: signals and FIFOs are those of Linux.
TEST(end_to_end_linux_only, a_signal_during_the_pass_leaves_every_line_read_in_output_txt) {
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
// A stop comes between two lines, whatever the list: with tens of thousands of pairs a block
// of text is megabytes long, and the run ends in the middle of it with the lines rewritten so
// far. output.txt is a FIFO that the test reads: the signal comes while the program is held
// writing the first part of the block's result.
// Against the Linux program only: signals and FIFOs are those of Linux.
TEST(end_to_end_linux_only, a_stop_with_a_large_list_ends_the_run_in_the_middle_of_a_block) {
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

}  // namespace
