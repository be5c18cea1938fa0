#include "working_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "temporary_folder.h"

using working_files_in_folder = in_temporary_folder;

TEST_F(working_files_in_folder, a_fresh_folder_gets_three_empty_files) {
  const working_files files = prepare_working_files();
  EXPECT_FALSE(files.output_stream.failure);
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
  std::filesystem::create_directory("input.txt");
  std::filesystem::create_directory("output.txt");
  working_files files = prepare_working_files();
  ASSERT_TRUE(files.output_stream.failure);
  EXPECT_EQ(files.output_stream.failure->operation, working_file_operation::open_for_writing);
  EXPECT_EQ(files.output_stream.failure->cause, failure_cause::a_folder);
  open_working_files(files);
  ASSERT_TRUE(files.input_stream.failure);
  EXPECT_EQ(files.input_stream.failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(files.input_stream.failure->cause, failure_cause::a_folder);
  EXPECT_FALSE(files.list_stream.failure);
  EXPECT_TRUE(files.list_stream.file.is_open());
}

TEST_F(working_files_in_folder, the_files_read_are_opened_as_they_are_after_the_wait) {
  folder_.write("input.txt", "old text\n");
  working_files files = prepare_working_files();
  EXPECT_FALSE(files.input_stream.file.is_open());
  EXPECT_FALSE(files.list_stream.file.is_open());
  // An editor that saves by renaming a new file over the old one.
  folder_.write("input.new", "new text\n");
  std::filesystem::rename("input.new", "input.txt");
  open_working_files(files);
  char bytes[16] = {};
  ASSERT_TRUE(files.input_stream.file.is_open());
  EXPECT_EQ(read_from_file(files.input_stream.file, bytes, sizeof bytes), 9);
  EXPECT_STREQ(bytes, "new text\n");
}
