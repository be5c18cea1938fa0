// Failures of the pass brought about through files only POSIX systems have (a file that
// cannot be read, a disk that is always full), memory that runs out in a worker under an
// address-space limit, and the pass on a process pinned to processors.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "address_space_limit.h"
#include "pass_diagnostics.h"
#include "replacement_pass.h"
#include "second_thread_seams.h"
#include "temporary_folder.h"
#include "watching_as_the_program_does.h"
#include "working_files.h"

using replacement_pass_posix = in_temporary_folder;

TEST_F(replacement_pass_posix, failures_stop_the_pass_and_name_the_file) {
  struct case_row {
    const char* what;
    const char* link_name;
    const char* link_target;
    const char* file_name;
    working_file_operation operation;
    failure_cause cause;
  };
  const case_row rows[] = {
      {"a list that cannot be read", "list.txt", "/proc/self/mem", "list.txt",
       working_file_operation::read, failure_cause::input_output},
      {"a text that cannot be read", "input.txt", "/proc/self/mem", "input.txt",
       working_file_operation::read, failure_cause::input_output},
      {"a full disk", "output.txt", "/dev/full", "output.txt", working_file_operation::write,
       failure_cause::no_space},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* name : {"input.txt", "list.txt", "output.txt"}) unlink(name);
    folder_.write("input.txt", "cat\n");
    folder_.write("list.txt", "cat\ndog\n\n");
    unlink(row.link_name);
    ASSERT_EQ(symlink(row.link_target, row.link_name), 0);
    working_files files = prepare_working_files();
    ASSERT_FALSE(open_working_files(files));
    pass_report report;
    pass_diagnostics diagnostics(report);
    current_replacement_list list(list_txt);
    const auto failure =
        run_replacement_pass({files.input.file, input_txt}, {files.output.file, output_txt}, list,
                             output_line_ends::as_read, diagnostics);
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->file_name, row.file_name);
    EXPECT_EQ(failure->operation, row.operation);
    EXPECT_EQ(failure->cause, row.cause);
  }
}

// The pass is given its files with their names, and the list its own: a failure names the
// file by the name it was given, never by a working file's.
TEST_F(replacement_pass_posix, a_failure_names_the_file_by_the_name_given_with_it) {
  struct case_row {
    const char* what;
    const char* link_name;
    const char* link_target;
    std::size_t longest_line;
    const char* file_name;
    working_file_operation operation;
    failure_cause cause;
  };
  const std::size_t no_limit = std::size_t{1} << 30;
  const case_row rows[] = {
      {"a list that cannot be read", "pairs", "/proc/self/mem", no_limit, "pairs",
       working_file_operation::read, failure_cause::input_output},
      {"a text that cannot be read", "text", "/proc/self/mem", no_limit, "the text",
       working_file_operation::read, failure_cause::input_output},
      {"a full disk", "result", "/dev/full", no_limit, "the result", working_file_operation::write,
       failure_cause::no_space},
      {"a line grown too long", nullptr, nullptr, 5, "the text",
       working_file_operation::rewrite_line, failure_cause::line_too_long},
      {"a text in UTF-16", "text", "utf16", no_limit, "the text", working_file_operation::read,
       failure_cause::utf16},
      {"a list in UTF-16", "pairs", "utf16", no_limit, "pairs", working_file_operation::read,
       failure_cause::utf16},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* name : {"text", "pairs", "result"}) unlink(name);
    folder_.write("text", "cat\n");
    folder_.write("pairs", "cat\ndog dog\n\n");
    folder_.write("utf16", std::string("\xFF\xFE"
                                       "c\0a\0t\0\n\0",
                                       10));
    if (row.link_name != nullptr) {
      unlink(row.link_name);
      ASSERT_EQ(symlink(row.link_target, row.link_name), 0);
    }
    const owned_file text = open_file_for_reading("text");
    const owned_file result = take_file_for_writing("result").file;
    ASSERT_TRUE(text.is_open());
    ASSERT_TRUE(result.is_open());
    pass_report report;
    pass_diagnostics diagnostics(report);
    current_replacement_list list("pairs");
    const auto failure =
        run_replacement_pass({text, "the text"}, {result, "the result"}, list,
                             output_line_ends::as_read, diagnostics, {}, {}, 1, row.longest_line);
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->file_name, row.file_name);
    EXPECT_EQ(failure->operation, row.operation);
    EXPECT_EQ(failure->cause, row.cause);
  }
}

#ifndef REPLACE_BY_LIST_ADDRESS_SPACE_UNLIMITED
namespace {

// What a pass came to, as a child process tells it through a pipe: whether it ran, its
// failure, the lines of the first parts taken and which part, counted from 1, ended it early.
struct pass_told {
  bool ran = false;
  bool failed = false;
  failure_cause cause = failure_cause::input_output;
  std::size_t line_number = 0;
  std::size_t lines_of_part[3] = {0, 0, 0};
  std::size_t part_ended_early = 0;
};

// The program's watcher, which notes the parts taken for pass_told.
class noting_the_parts final : public watching_as_the_program_does {
 public:
  noting_the_parts(pass_report& report, pass_told& told)
      : watching_as_the_program_does(report), told_(told) {}
  void part_rewritten(const ::part_rewritten& part) override {
    watching_as_the_program_does::part_rewritten(part);
    if (parts_ < std::size(told_.lines_of_part)) told_.lines_of_part[parts_] = part.lines;
    ++parts_;
    if (part.ended_early && told_.part_ended_early == 0) told_.part_ended_early = parts_;
  }

 private:
  pass_told& told_;
  std::size_t parts_ = 0;
};

// The pass on the working files as they are, as the program runs it, with the longest line
// four gibibytes: longer than any line of the tests' lists makes.
pass_told pass_on_the_working_files(std::size_t threads) {
  pass_told told;
  working_files files = prepare_working_files();
  if (open_working_files(files)) return told;
  pass_report report;
  noting_the_parts watcher(report, told);
  current_replacement_list list(list_txt);
  const auto failure = run_replacement_pass(
      {files.input.file, input_txt}, {files.output.file, output_txt}, list,
      output_line_ends::as_read, watcher, {}, {}, threads, std::size_t{4} << 30);
  told.ran = true;
  if (failure) {
    told.failed = true;
    told.cause = failure->cause;
    told.line_number = failure->line_number;
  }
  return told;
}

// The pass in a child process whose address space may grow by `room` bytes past what it holds
// as it begins, on `threads`, the workers held until each is waited for and every part left to
// them (so that the first worker waited for rewrites them in order); what it told, or why it
// told nothing.
struct pass_in_a_child {
  pass_told told;
  std::string trouble;
};

pass_in_a_child pass_under_an_address_space_limit(std::size_t threads, std::uint64_t room) {
  int ends[2];
  if (pipe(ends) != 0) return {{}, "no pipe"};
  const pid_t child = fork();
  if (child < 0) return {{}, "no child"};
  if (child == 0) {
    close(ends[0]);
    const second_thread_seams seams(true, true);
    const std::optional<std::uint64_t> held = address_space_held();
    if (!held) _exit(2);
    const rlimit limit{*held + room, *held + room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    const pass_told told = pass_on_the_working_files(threads);
    _exit(write(ends[1], &told, sizeof told) == static_cast<ssize_t>(sizeof told) ? 0 : 4);
  }
  close(ends[1]);
  pass_in_a_child result;
  const ssize_t read_bytes = read(ends[0], &result.told, sizeof result.told);
  close(ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return {{}, "the child was not waited for"};
  if (WIFSIGNALED(status))
    result.trouble = "the child ended by signal " + std::to_string(WTERMSIG(status));
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    result.trouble = "the child could not run its pass: " + std::to_string(WEXITSTATUS(status));
  else if (read_bytes != static_cast<ssize_t>(sizeof result.told))
    result.trouble = "the child told nothing";
  return result;
}

}  // namespace

// A line in a worker's part that needs more memory than the limit leaves, although it is
// allowed to be that long: the worker runs out, the pass's thread tries the line again and
// runs out too, and the pass ends with the failure at that line, every line before it
// written, as on one thread.
TEST_F(replacement_pass_posix, memory_that_runs_out_in_a_worker_ends_the_pass_at_its_line) {
  // Each b of the line becomes 256 KiB: 4096 of them, a gibibyte and more.
  const std::string list = "cat\ndog\n\nb\n" + std::string(std::size_t{1} << 18, 'Y') + "\n\n";
  folder_.write("list.txt", list);
  const std::string long_line(4096, 'b');
  // Short lines and one long one at `at` (counted from 1), of b or of what needs nothing.
  const auto text_with = [&](std::size_t at, bool of_b) {
    std::string text;
    for (std::size_t line = 1; line <= 60000; ++line)
      text +=
          line != at ? "cat x\n" : (of_b ? long_line : std::string(long_line.size(), 'x')) + "\n";
    return text;
  };
  for (const std::size_t threads : {std::size_t{2}, std::size_t{8}}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    // Where the second part is, with the long line last, then in that part: the parts are
    // cut by size alone.
    std::size_t failing = 60000;
    for (int look = 0; look < 2; ++look) {
      folder_.write("input.txt", text_with(failing, false));
      const second_thread_seams seams(true, true);
      const pass_told cut = pass_on_the_working_files(threads);
      ASSERT_TRUE(cut.ran);
      ASSERT_FALSE(cut.failed);
      if (look == 1) {
        ASSERT_GT(failing, cut.lines_of_part[0]);
        ASSERT_LE(failing, cut.lines_of_part[0] + cut.lines_of_part[1]);
      }
      failing = cut.lines_of_part[0] + cut.lines_of_part[1] / 2;
    }
    folder_.write("input.txt", text_with(failing, true));
    std::string expected_output;
    for (std::size_t line = 1; line < failing; ++line) expected_output += "dog x\n";
    for (const std::size_t on : {std::size_t{1}, threads}) {
      SCOPED_TRACE(testing::Message() << "the pass on " << on << " threads");
      const pass_in_a_child pass = pass_under_an_address_space_limit(on, std::uint64_t{128} << 20);
      ASSERT_EQ(pass.trouble, "");
      ASSERT_TRUE(pass.told.ran);
      ASSERT_TRUE(pass.told.failed);
      EXPECT_EQ(pass.told.cause, failure_cause::out_of_memory);
      EXPECT_EQ(pass.told.line_number, failing);
      EXPECT_TRUE(folder_.read("output.txt") == expected_output) << "not the lines before it";
      if (on != 1) {
        // The first part, the worker's second up to the line, then the line tried again on
        // the pass's thread.
        EXPECT_EQ(pass.told.part_ended_early, 3u);
        EXPECT_EQ(pass.told.lines_of_part[0] + pass.told.lines_of_part[1], failing - 1);
      }
    }
  }
}
#endif  // REPLACE_BY_LIST_ADDRESS_SPACE_UNLIMITED

#ifdef CPU_COUNT
namespace {

// The program's watcher, which also counts the threads of the process as each part is taken.
class counting_threads final : public watching_as_the_program_does {
 public:
  using watching_as_the_program_does::watching_as_the_program_does;
  void part_rewritten(const ::part_rewritten& part) override {
    watching_as_the_program_does::part_rewritten(part);
    most_threads = std::max<std::size_t>(
        most_threads, static_cast<std::size_t>(
                          std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                        std::filesystem::directory_iterator())));
  }

  std::size_t most_threads = 0;
};

}  // namespace

// A process that may run on one processor rewrites on one thread, whatever the machine has;
// on two or eight, the pass rewrites on as many.
TEST_F(replacement_pass_posix, rewrites_on_as_many_threads_as_the_process_may_run_on) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> processors;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor)
    if (CPU_ISSET(processor, &allowed)) processors.push_back(processor);
  std::string input;
  for (int line = 0; line < 1000000; ++line) input += "a cat\n";
  folder_.write("input.txt", input);
  folder_.write("list.txt", "cat\ndog\n\n");
  for (const std::size_t pinned_to : {std::size_t{1}, std::size_t{2}, std::size_t{8}}) {
    SCOPED_TRACE("pinned to " + std::to_string(pinned_to));
    if (processors.size() < pinned_to) GTEST_SKIP() << "this process may run on one processor only";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      cpu_set_t pinned;
      CPU_ZERO(&pinned);
      for (std::size_t i = 0; i < pinned_to; ++i) CPU_SET(processors[i], &pinned);
      if (sched_setaffinity(0, sizeof pinned, &pinned) != 0) _exit(255);
      working_files files = prepare_working_files();
      if (open_working_files(files)) _exit(254);
      pass_report report;
      counting_threads watcher(report);
      current_replacement_list list(list_txt);
      if (run_replacement_pass({files.input.file, input_txt}, {files.output.file, output_txt}, list,
                               output_line_ends::as_read, watcher))
        _exit(253);
      _exit(static_cast<int>(std::min<std::size_t>(watcher.most_threads, 100)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LT(WEXITSTATUS(status), 253) << "the child could not be pinned or run its pass";
    EXPECT_EQ(static_cast<std::size_t>(WEXITSTATUS(status)), pinned_to);
  }
}
#endif  // CPU_COUNT
