// Failures of the pass brought about through files only POSIX systems have: a file that
// cannot be read and a disk that is always full.
#include <gtest/gtest.h>
#include <unistd.h>

#include "pass_diagnostics.h"
#include "replacement_pass.h"
#include "temporary_folder.h"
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
    const auto failure = run_replacement_pass(files.input.file, files.output.file, list,
                                              output_line_ends::as_read, diagnostics);
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->file_name, row.file_name);
    EXPECT_EQ(failure->operation, row.operation);
    EXPECT_EQ(failure->cause, row.cause);
  }
}
