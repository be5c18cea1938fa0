#include "current_replacement_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "temporary_folder.h"

namespace {

class current_list : public in_temporary_folder {
 protected:
  // The first search text of the list brought up to date for the next line.
  std::string first_search_text() {
    const auto failure = list_.bring_up_to_date(stream_, ++line_number_);
    EXPECT_FALSE(failure);
    EXPECT_FALSE(stream_.file.is_open()) << "the list stays open between looks";
    const auto& pairs = list_.list().pairs();
    return pairs.empty() ? "(none)" : std::string(pairs[0].search_text);
  }

  void start(const std::string& list) {
    folder_.write("list.txt", list);
    stream_ = open_working_file_for_reading(list_txt);
  }

  // Each pause between two readings runs the next step of the save the test makes, or
  // nothing once they are all done: the save goes on while the list waits, on any machine.
  std::deque<std::function<void()>> save_steps_;
  int pauses_ = 0;
  current_replacement_list list_{[this] {
    ++pauses_;
    if (save_steps_.empty()) return;
    const std::function<void()> step = save_steps_.front();
    save_steps_.pop_front();
    step();
  }};
  working_file_stream stream_;
  std::size_t line_number_ = 0;
};

}  // namespace

TEST_F(current_list, every_edit_is_seen_whatever_the_file_times_say) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  const auto written_at = std::filesystem::last_write_time("list.txt");
  for (const char* text : {"B", "C", "D"}) {
    // The same size and the same modification time, as on a file system with whole seconds.
    folder_.write("list.txt", std::string(text) + "\n1\n\n");
    std::filesystem::last_write_time("list.txt", written_at);
    EXPECT_EQ(first_search_text(), text);
  }
  // Another file of the same size and time renamed over it.
  folder_.write("list.new", "E\n1\n\n");
  std::filesystem::last_write_time("list.new", written_at);
  std::filesystem::rename(folder_.path_of("list.new"), folder_.path_of("list.txt"));
  EXPECT_EQ(first_search_text(), "E");
  folder_.write("list.txt", "");
  EXPECT_EQ(first_search_text(), "(none)") << "a list that stays empty is used";
}

TEST_F(current_list, an_unchanged_list_is_read_at_every_look_and_never_waited_for) {
  start("A\n1\n\n");
  for (int line = 0; line < 5; ++line) EXPECT_EQ(first_search_text(), "A");
  EXPECT_EQ(list_.readings(), 5u);
  EXPECT_EQ(pauses_, 0);
}

TEST_F(current_list, a_list_caught_in_the_middle_of_a_save_is_not_used) {
  const auto write = [this](const char* bytes) {
    return [this, bytes] { folder_.write("list.txt", bytes); };
  };
  const auto rename_to_backup = [this] {
    std::filesystem::rename(folder_.path_of("list.txt"), folder_.path_of("list.txt~"));
  };
  const auto remove_backup = [this] { std::filesystem::remove(folder_.path_of("list.txt~")); };
  struct case_row {
    const char* what;
    // The state the look finds the list in, then the steps that finish the save.
    std::function<void()> caught;
    std::deque<std::function<void()>> rest_of_the_save;
  };
  const case_row rows[] = {
      {"emptied in place", write(""), {write("B\n1\n\n")}},
      {"half written in place", write("B\n"), {write("B\n1\n\n")}},
      {"written in place in three steps", write(""), {write("B"), write("B\n1"), write("B\n1\n\n")}},
      {"renamed away to a backup", rename_to_backup, {[] {}, write("B\n1\n\n"), remove_backup}},
      {"renamed away, then written in two steps",
       rename_to_backup,
       {write(""), write("B\n1\n\n"), remove_backup}},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    start("A\n1\n\n");
    EXPECT_EQ(first_search_text(), "A");
    row.caught();
    save_steps_ = row.rest_of_the_save;
    EXPECT_EQ(first_search_text(), "B");
    EXPECT_TRUE(save_steps_.empty());
  }
}

TEST_F(current_list, a_list_gone_for_a_second_or_a_folder_fails_at_that_line) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  ASSERT_TRUE(std::filesystem::remove(folder_.path_of("list.txt")));
  auto failure = list_.bring_up_to_date(stream_, 3);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(failure->cause, failure_cause::no_such_file);
  EXPECT_EQ(failure->line_number, 3u);
  EXPECT_EQ(pauses_, 50) << "about a second of looking before it counts as gone";

  ASSERT_TRUE(std::filesystem::create_directory(folder_.path_of("list.txt")));
  failure = list_.bring_up_to_date(stream_, 4);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::a_folder);
  EXPECT_EQ(failure->line_number, 4u);
}

TEST_F(current_list, an_emptied_list_is_waited_for_before_it_counts_as_empty) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  folder_.write("list.txt", "");
  // An editor that truncates, then takes its time to write.
  save_steps_ = {[] {}, [] {}, [] {}, [this] { folder_.write("list.txt", "B\n1\n\n"); }};
  EXPECT_EQ(first_search_text(), "B");
  folder_.write("list.txt", "");
  pauses_ = 0;
  EXPECT_EQ(first_search_text(), "(none)");
  EXPECT_GE(pauses_, 50) << "about a second of looking before an empty list is used";
}
