// What only POSIX systems let happen to the working files: a link made by any user, a file
// deleted while it is being written.
#include <gtest/gtest.h>

#include <filesystem>

#include "temporary_folder.h"
#include "working_files.h"

using working_files_in_a_posix_folder = in_temporary_folder;

// output.txt a link to a list.txt or an input.txt that does not exist yet: creating the
// missing file first lets the guard see that they are one.
TEST_F(working_files_in_a_posix_folder, a_dangling_link_to_a_file_to_be_created_is_caught) {
  for (const char* target : {list_txt, input_txt}) {
    SCOPED_TRACE(target);
    for (const char* name : {input_txt, output_txt, list_txt}) std::filesystem::remove(name);
    folder_.write(target == list_txt ? "input.txt" : "list.txt", "kept\n");
    std::filesystem::create_symlink(target, "output.txt");
    const working_files files = prepare_working_files();
    ASSERT_TRUE(files.output.failure);
    EXPECT_EQ(files.output.failure->cause, failure_cause::same_file);
    EXPECT_STREQ(files.output.failure->other_file_name, target);
    EXPECT_EQ(folder_.read(target), "");
  }
}

TEST_F(working_files_in_a_posix_folder, output_deleted_during_the_run_is_a_failure) {
  folder_.write("output.txt", "an earlier result\n");
  working_files files = prepare_working_files();
  ASSERT_FALSE(open_working_files(files));
  ASSERT_EQ(write_to_file(files.output.file, "line\n", 5), 5u);
  std::filesystem::remove("output.txt");
  const std::optional<working_file_failure> failure = close_output_txt(files, std::nullopt);
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->file_name, "output.txt");
  EXPECT_EQ(failure->cause, failure_cause::gone_during_the_run);
  EXPECT_FALSE(files.output.file.is_open());
}

// After the pass's own failure the file is only let go of: that failure is the one to tell.
TEST_F(working_files_in_a_posix_folder, a_failure_of_the_pass_stays_the_one_told) {
  working_files files = prepare_working_files();
  ASSERT_FALSE(open_working_files(files));
  std::filesystem::remove("output.txt");
  const working_file_failure pass_failure{input_txt, working_file_operation::read,
                                          failure_cause::out_of_memory};
  const std::optional<working_file_failure> failure = close_output_txt(files, pass_failure);
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->file_name, "input.txt");
  EXPECT_FALSE(files.output.file.is_open());
}
