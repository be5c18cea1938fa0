#include "current_replacement_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

timespec modification_time_of(const char* name) {
  struct stat status;
  stat(name, &status);
  return status.st_mtim;
}

void set_times(const char* name, const timespec& modified) {
  const timespec times[2] = {modified, modified};
  utimensat(AT_FDCWD, name, times, 0);
}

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
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  let_a_tick_pass();
  EXPECT_EQ(first_search_text(), "A");
  const std::size_t readings = list_.readings();
  for (int line = 0; line < 5; ++line) EXPECT_EQ(first_search_text(), "A");
  EXPECT_EQ(list_.readings(), readings) << "an unchanged, settled list was read again";

  // The same size and the modification time put back: the change time tells.
  const timespec old_time = modification_time_of("list.txt");
  folder_.write("list.txt", "B\n1\n\n");
  set_times("list.txt", old_time);
  EXPECT_EQ(first_search_text(), "B");
  let_a_tick_pass();
  EXPECT_EQ(first_search_text(), "B");

  // Another file of the same size and times renamed over it: another inode.
  const timespec times_now = modification_time_of("list.txt");
  folder_.write("list.new", "C\n1\n\n");
  set_times("list.new", times_now);
  ASSERT_EQ(rename("list.new", "list.txt"), 0);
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
  ASSERT_EQ(unlink("list.txt"), 0);
  auto failure = list_.bring_up_to_date(stream_, 3);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(failure->cause, failure_cause::no_such_file);
  ASSERT_EQ(mkdir("list.txt", 0777), 0);
  failure = list_.bring_up_to_date(stream_, 4);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::a_folder);
}
