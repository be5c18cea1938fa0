#include "current_replacement_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "temporary_folder.h"

namespace {

class current_list : public in_temporary_folder {
 protected:
  // The first search text of the list brought up to date for the next line.
  std::string first_search_text() {
    const auto failure = list_.bring_up_to_date(stream_, ++line_number_);
    EXPECT_FALSE(failure);
    const auto& pairs = list_.list().pairs();
    return pairs.empty() ? "(none)" : std::string(pairs[0].search_text);
  }

  // Lets the file clock move on, so that the last reading counts as settled.
  static void let_a_tick_pass() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

  void start(const std::string& list) {
    folder_.write("list.txt", list);
    stream_ = open_working_file_for_reading(list_txt);
  }

  current_replacement_list list_;
  working_file_stream stream_;
  std::size_t line_number_ = 0;
};

}  // namespace

TEST_F(current_list, an_edit_in_the_same_tick_as_the_reading_is_seen) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  EXPECT_EQ(stream_.file, nullptr) << "the list stays open between lines";
  for (const char* text : {"B", "C", "D", "E"}) {
    folder_.write("list.txt", std::string(text) + "\n1\n\n");
    EXPECT_EQ(first_search_text(), text);
  }
}

TEST_F(current_list, a_settled_list_is_read_again_only_when_it_changed) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows stamp has neither a change time nor a file index";
#endif
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  let_a_tick_pass();
  EXPECT_EQ(first_search_text(), "A");
  const std::size_t readings = list_.readings();
  for (int line = 0; line < 5; ++line) EXPECT_EQ(first_search_text(), "A");
  EXPECT_EQ(list_.readings(), readings) << "an unchanged, settled list was read again";

  // The same size and the modification time put back: the change time tells.
  const auto old_time = std::filesystem::last_write_time("list.txt");
  folder_.write("list.txt", "B\n1\n\n");
  std::filesystem::last_write_time("list.txt", old_time);
  EXPECT_EQ(first_search_text(), "B");
  let_a_tick_pass();
  EXPECT_EQ(first_search_text(), "B");

  // Another file of the same size and times renamed over it: another inode.
  const auto time_now = std::filesystem::last_write_time("list.txt");
  folder_.write("list.new", "C\n1\n\n");
  std::filesystem::last_write_time("list.new", time_now);
  std::filesystem::rename("list.new", "list.txt");
  EXPECT_EQ(first_search_text(), "C");
  let_a_tick_pass();
  folder_.write("list.txt", "");
  EXPECT_EQ(first_search_text(), "(none)");
}

TEST_F(current_list, a_list_gone_or_a_folder_at_some_line_fails_there) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  let_a_tick_pass();
  EXPECT_EQ(first_search_text(), "A");
  ASSERT_TRUE(std::filesystem::remove("list.txt"));
  auto failure = list_.bring_up_to_date(stream_, 3);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(failure->cause, failure_cause::no_such_file);
  ASSERT_TRUE(std::filesystem::create_directory("list.txt"));
  failure = list_.bring_up_to_date(stream_, 4);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::a_folder);
}
