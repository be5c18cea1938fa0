#include "working_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "temporary_folder.h"

using working_files_in_folder = in_temporary_folder;

TEST_F(working_files_in_folder, a_fresh_folder_gets_three_empty_files) {
  const working_files files = prepare_working_files();
  EXPECT_FALSE(files.output.failure);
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
  EXPECT_FALSE(open_working_files(files));
  EXPECT_FALSE(files.output.failure);
  EXPECT_EQ(folder_.read("input.txt"), "text\n");
  EXPECT_EQ(folder_.read("list.txt"), "a\nb\n\n");
  EXPECT_EQ(folder_.read("output.txt"), "");
}

TEST_F(working_files_in_folder, openings_report_what_failed) {
  std::filesystem::create_directory("input.txt");
  std::filesystem::create_directory("output.txt");
  working_files files = prepare_working_files();
  ASSERT_TRUE(files.output.failure);
  EXPECT_EQ(files.output.failure->operation, working_file_operation::open_for_writing);
  EXPECT_EQ(files.output.failure->cause, failure_cause::a_folder);
  // The first failure told is output.txt's; input.txt's is there besides.
  const std::optional<working_file_failure> failure = open_working_files(files);
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->file_name, "output.txt");
  ASSERT_TRUE(files.input.failure);
  EXPECT_EQ(files.input.failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(files.input.failure->cause, failure_cause::a_folder);
}

TEST_F(working_files_in_folder, a_list_that_cannot_be_opened_is_told_and_output_is_kept) {
  std::filesystem::create_directory("list.txt");
  folder_.write("output.txt", "an earlier result\n");
  working_files files = prepare_working_files();
  const std::optional<working_file_failure> failure = open_working_files(files);
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->file_name, "list.txt");
  EXPECT_EQ(failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(failure->cause, failure_cause::a_folder);
  EXPECT_STREQ(close_output_txt(files, failure)->file_name, "list.txt");
  EXPECT_EQ(folder_.read("output.txt"), "an earlier result\n");
}

// A text or a list in UTF-16 is refused before output.txt is emptied; a text that only begins
// with the same two bytes («яю» in Windows-1251) is not, and is read from its start.
TEST_F(working_files_in_folder, a_text_or_list_in_utf16_is_refused_before_output_is_emptied) {
  const std::string utf16(
      "\xFF\xFE"
      "c\0a\0t\0\n\0",
      10);
  const std::string ya_yu = "\xFF\xFE\xEB\xEE\xE4\xEA\xE0\r\n";
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    const char* refused;
  };
  const case_row rows[] = {
      {"a text in UTF-16", utf16, "a\nb\n\n", "input.txt"},
      {"a list in UTF-16", "text\n", utf16, "list.txt"},
      {"both: the text is told", utf16, utf16, "input.txt"},
      {"a text beginning with «яю»", ya_yu, "a\nb\n\n", nullptr},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    folder_.write("input.txt", row.input);
    folder_.write("list.txt", row.list);
    folder_.write("output.txt", "an earlier result\n");
    working_files files = prepare_working_files();
    const std::optional<working_file_failure> failure = open_working_files(files);
    if (row.refused) {
      ASSERT_TRUE(failure);
      EXPECT_STREQ(failure->file_name, row.refused);
      EXPECT_EQ(failure->operation, working_file_operation::read);
      EXPECT_EQ(failure->cause, failure_cause::utf16);
      EXPECT_EQ(folder_.read("output.txt"), "an earlier result\n");
    } else {
      EXPECT_FALSE(failure);
      EXPECT_EQ(folder_.read("output.txt"), "");
      std::string bytes(64, '\0');
      bytes.resize(
          static_cast<std::size_t>(read_from_file(files.input.file, bytes.data(), bytes.size())));
      EXPECT_EQ(bytes, row.input);
    }
    EXPECT_EQ(close_output_txt(files, failure).has_value(), failure.has_value());
  }
}

TEST_F(working_files_in_folder, the_files_read_are_opened_as_they_are_after_the_wait) {
  folder_.write("input.txt", "old text\n");
  working_files files = prepare_working_files();
  EXPECT_FALSE(files.input.file.is_open());
  // An editor that saves by renaming a new file over the old one.
  folder_.write("input.new", "new text\n");
  std::filesystem::rename("input.new", "input.txt");
  ASSERT_FALSE(open_working_files(files));
  char bytes[16] = {};
  ASSERT_TRUE(files.input.file.is_open());
  EXPECT_EQ(read_from_file(files.input.file, bytes, sizeof bytes), 9);
  EXPECT_STREQ(bytes, "new text\n");
}

// A second copy started in the same folder: the first one's result is neither emptied nor
// written by it, from the first copy's start until it ends, after its pass too.
TEST_F(working_files_in_folder, output_is_held_by_one_run_alone) {
  folder_.write("output.txt", "");
  working_files first = prepare_working_files();
  ASSERT_FALSE(open_working_files(first));
  ASSERT_FALSE(first.output.failure);
  ASSERT_EQ(write_to_file(first.output.file, "first run's line\n", 17), 17u);
  working_files second = prepare_working_files();
  ASSERT_TRUE(second.output.failure);
  // Within one process a Windows program's mark on the folder is its own: the holder is then
  // any other program.
  EXPECT_TRUE(second.output.failure->cause == failure_cause::held_by_another_run ||
              second.output.failure->cause == failure_cause::busy);
  EXPECT_FALSE(second.output.file.is_open());
  // The pass lets go of output.txt; the run holds it until it ends.
  first.output.file.close();
  if (first.output_held.is_open()) {
    second = prepare_working_files();
    EXPECT_TRUE(second.output.failure) << "output.txt let go of before the run ended";
    first.output_held.close();
  }
  EXPECT_EQ(folder_.read("output.txt"), "first run's line\n");
  working_files later = prepare_working_files();
  EXPECT_FALSE(later.output.failure) << "the file is free once the first run let go";
  EXPECT_FALSE(open_working_files(later));
  EXPECT_EQ(folder_.read("output.txt"), "");
}

// Some network shares give every file the index 0, or a new one now and then: where the
// identities cannot be trusted, nothing is said rather than something false.
TEST(file_written_is_no_longer_under_its_name, is_judged_only_on_identities_known_to_hold) {
  const file_identity written{1, 42};
  const file_identity other{1, 43};
  struct case_row {
    const char* what;
    std::optional<file_identity> at_start;
    std::optional<file_identity> now;
    bool name_missing;
    std::optional<file_identity> under_the_name;
    bool gone;
  };
  const case_row rows[] = {
      {"still there", written, written, false, written, false},
      {"deleted", written, written, true, std::nullopt, true},
      {"another file saved under the name", written, written, false, other, true},
      {"no identity at the start", std::nullopt, std::nullopt, true, std::nullopt, false},
      {"an identity that changed by itself", written, other, false, other, false},
      {"the name's identity unknown", written, written, false, std::nullopt, false},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(file_written_is_no_longer_under_its_name(row.at_start, row.now, row.name_missing,
                                                       row.under_the_name),
              row.gone);
  }
}
