// Failures of the pass brought about through files only POSIX systems have (a file that
// cannot be read, a disk that is always full), and the pass on a process pinned to processors.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "pass_diagnostics.h"
#include "replacement_pass.h"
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
