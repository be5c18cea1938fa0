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

// The last result stays until the user starts the run: closing the window at the first
// wait loses nothing.
TEST_F(working_files_in_folder, input_and_list_are_kept_and_output_is_emptied_once_the_run_starts) {
  folder_.write("input.txt", "text\n");
  folder_.write("list.txt", "a\nb\n\n");
  folder_.write("output.txt", "an earlier result\n");
  working_files files = prepare_working_files();
  EXPECT_EQ(folder_.read("output.txt"), "an earlier result\n");
  open_working_files(files);
  EXPECT_FALSE(files.output_stream.failure);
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

// A second copy started in the same folder: the first one's result is neither emptied nor
// written by it, from the first copy's start until it ends, after its pass too.
TEST_F(working_files_in_folder, output_is_held_by_one_run_alone) {
  folder_.write("output.txt", "");
  working_files first = prepare_working_files();
  open_working_files(first);
  ASSERT_FALSE(first.output_stream.failure);
  ASSERT_EQ(write_to_file(first.output_stream.file, "first run's line\n", 17), 17u);
  working_files second = prepare_working_files();
  ASSERT_TRUE(second.output_stream.failure);
  // Within one process a Windows program's mark on the folder is its own: the holder is then
  // any other program.
  EXPECT_TRUE(second.output_stream.failure->cause == failure_cause::held_by_another_run ||
              second.output_stream.failure->cause == failure_cause::busy);
  EXPECT_FALSE(second.output_stream.file.is_open());
  // The pass lets go of output.txt; the run holds it until it ends.
  first.output_stream.file.close();
  if (first.output_held.is_open()) {
    second = prepare_working_files();
    EXPECT_TRUE(second.output_stream.failure) << "output.txt let go of before the run ended";
    first.output_held.close();
  }
  EXPECT_EQ(folder_.read("output.txt"), "first run's line\n");
  working_files later = prepare_working_files();
  EXPECT_FALSE(later.output_stream.failure) << "the file is free once the first run let go";
  open_working_files(later);
  EXPECT_EQ(folder_.read("output.txt"), "");
}

// output.txt a link to a list.txt or an input.txt that does not exist yet: creating the
// missing file first lets the guard see that they are one.
TEST_F(working_files_in_folder, a_dangling_link_to_a_file_to_be_created_is_caught) {
  for (const char* target : {list_txt, input_txt}) {
    SCOPED_TRACE(target);
    for (const char* name : {input_txt, output_txt, list_txt}) std::filesystem::remove(name);
    folder_.write(target == list_txt ? "input.txt" : "list.txt", "kept\n");
    std::error_code error;
    std::filesystem::create_symlink(target, "output.txt", error);
    if (error) GTEST_SKIP() << "this system makes no symbolic links here: " << error.message();
    const working_files files = prepare_working_files();
    ASSERT_TRUE(files.output_stream.failure);
    EXPECT_EQ(files.output_stream.failure->cause, failure_cause::same_file);
    EXPECT_STREQ(files.output_stream.failure->other_file_name, target);
    EXPECT_EQ(folder_.read(target), "");
  }
}
