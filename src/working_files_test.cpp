#include "working_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "temporary_folder.h"

using working_files_in_folder = in_temporary_folder;

TEST_F(working_files_in_folder, a_fresh_folder_gets_three_empty_files) {
  prepare_working_files();
  for (const char* name : {input_txt, output_txt, list_txt}) {
    ASSERT_TRUE(folder_.exists(name)) << name;
    EXPECT_EQ(folder_.read(name), "") << name;
  }
}

TEST_F(working_files_in_folder, input_and_list_are_kept_and_output_is_emptied) {
  folder_.write("input.txt", "text\n");
  folder_.write("list.txt", "a\nb\n\n");
  folder_.write("output.txt", "an earlier result\n");
  prepare_working_files();
  EXPECT_EQ(folder_.read("input.txt"), "text\n");
  EXPECT_EQ(folder_.read("list.txt"), "a\nb\n\n");
  EXPECT_EQ(folder_.read("output.txt"), "");
}

TEST_F(working_files_in_folder, openings_report_what_failed) {
  mkdir("input.txt", 0777);
  mkdir("output.txt", 0777);
  prepare_working_files();
  working_files files = open_working_files();
  ASSERT_TRUE(files.input_stream.failure);
  EXPECT_EQ(files.input_stream.failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(files.input_stream.failure->error_number, EISDIR);
  ASSERT_TRUE(files.output_stream.failure);
  EXPECT_EQ(files.output_stream.failure->operation, working_file_operation::open_for_writing);
  EXPECT_EQ(files.output_stream.failure->error_number, EISDIR);
  EXPECT_FALSE(files.list_stream.failure);
  EXPECT_NE(files.list_stream.file, nullptr);
}
