// The saves of list.txt as inotify tells them, made by the test itself in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "list_save_watch.h"
#include "paced_time.h"
#include "temporary_folder.h"
#include "working_files.h"

namespace {

using list_save_watch_linux = in_temporary_folder;

// A file another program holds open for writing, closed at the end of the test.
class writers_file {
 public:
  writers_file(const char* name, int flags) : descriptor_(open(name, O_WRONLY | flags, 0666)) {}
  ~writers_file() { close(); }
  writers_file(const writers_file&) = delete;
  writers_file& operator=(const writers_file&) = delete;

  bool opened() const { return descriptor_ >= 0; }
  void write(const std::string& bytes) {
    ASSERT_EQ(::write(descriptor_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

// The waits are by the test's clock, which only pauses move, and inotify's waits make none:
// such a wait ends with the events it waits for, or once a poll waited what was left of it.

}  // namespace

TEST_F(list_save_watch_linux, a_save_is_at_work_from_its_first_change_until_its_close) {
  using state = list_save_state;
  std::optional<writers_file> writer;
  struct case_row {
    const char* what;
    std::function<void()> act;
    state expected;
  };
  const case_row rows[] = {
      {"nothing done", [] {}, state::nothing_new},
      {"saved in place and closed", [&] { folder_.write("list.txt", "B\n1\n\n"); },
       state::saved_meanwhile},
      {"emptied by an editor that holds it", [&] { writer.emplace("list.txt", O_TRUNC); },
       state::writer_at_work},
      {"half written by an editor that holds it",
       [&] {
         writer.emplace("list.txt", 0);
         writer->write("B\n");
       },
       state::writer_at_work},
      {"created anew, empty, by an editor that holds it",
       [&] {
         ASSERT_EQ(std::rename("list.txt", "list.txt~"), 0);
         writer.emplace("list.txt", O_CREAT);
       },
       state::writer_at_work},
      {"a whole file renamed over it while the old one is still held for writing",
       [&] {
         writer.emplace("list.txt", 0);
         writer->write("B\n");
         folder_.write("list.new", "C\n1\n\n");
         ASSERT_EQ(std::rename("list.new", "list.txt"), 0);
         writer->write("more\n");
       },
       state::saved_meanwhile},
      {"renamed away while held, and written there",
       [&] {
         writer.emplace("list.txt", 0);
         writer->write("B\n");
         ASSERT_EQ(std::rename("list.txt", "list.txt~"), 0);
         writer->write("more\n");
       },
       state::saved_meanwhile},
      {"deleted", [&] { ASSERT_EQ(std::remove("list.txt"), 0); }, state::saved_meanwhile},
      {"opened for writing and closed unchanged", [] { writers_file("list.txt", 0); },
       state::nothing_new},
      {"another file written and held",
       [&] {
         writer.emplace("input.txt", O_CREAT);
         writer->write("text\n");
       },
       state::nothing_new},
      // Written under its other name, in a folder not watched, it would change untold.
      {"a link to a list elsewhere",
       [&] {
         ASSERT_EQ(std::rename("list.txt", "elsewhere"), 0);
         ASSERT_EQ(symlink("elsewhere", "list.txt"), 0);
       },
       state::not_known},
      {"a list with another name", [&] { ASSERT_EQ(link("list.txt", "list.txt~"), 0); },
       state::not_known},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    writer.reset();
    std::remove("list.txt~");
    std::remove("list.txt");
    folder_.write("list.txt", "A\n1\n\n");
    const auto watch = watch_the_saves_of(list_txt);
    row.act();
    // Asked after a reading, as the look does: the reading tells what list.txt is.
    ASSERT_TRUE(watch->open_the_list().is_open() || row.expected == state::saved_meanwhile);
    EXPECT_EQ(watch->state_after_reading(), row.expected);
    // Told once: asked again with nothing new, nothing new is told.
    EXPECT_EQ(watch->state_after_reading(),
              row.expected == state::saved_meanwhile ? state::nothing_new : row.expected);
  }
}

TEST_F(list_save_watch_linux, the_wait_ends_when_the_writer_closes_or_a_file_is_renamed_over) {
  const std::function<void(writers_file&)> ends[] = {
      [](writers_file& writer) {
        writer.write("1\n\n");
        writer.close();
      },
      [this](writers_file&) {
        folder_.write("list.new", "B\n1\n\n");
        ASSERT_EQ(std::rename("list.new", "list.txt"), 0);
      },
  };
  for (const auto& end : ends) {
    folder_.write("list.txt", "A\n1\n\n");
    const auto watch = watch_the_saves_of(list_txt);
    writers_file writer("list.txt", O_TRUNC);
    writer.write("B\n");
    ASSERT_EQ(watch->state_after_reading(), list_save_state::writer_at_work);
    // Whether the save ends before the wait begins or during it, the wait ends with it.
    std::thread other_program([&] { end(writer); });
    paced_time time;
    wait_for_another_program a_minute(time, std::chrono::minutes(1));
    EXPECT_TRUE(watch->wait_for_the_writer(a_minute));
    other_program.join();
    EXPECT_NE(watch->state_after_reading(), list_save_state::writer_at_work);
  }
}

TEST_F(list_save_watch_linux, a_writer_that_never_closes_is_waited_for_until_the_wait_is_over) {
  folder_.write("list.txt", "A\n1\n\n");
  const auto watch = watch_the_saves_of(list_txt);
  writers_file writer("list.txt", O_TRUNC);
  writer.write("B\n");
  paced_time time;
  wait_for_another_program over(time, std::chrono::milliseconds(0));
  EXPECT_FALSE(watch->wait_for_the_writer(over));
  // Not over by its clock, which nothing moves: over once a poll waited its 50 ms.
  wait_for_another_program fifty_milliseconds(time, std::chrono::milliseconds(50));
  EXPECT_FALSE(watch->wait_for_the_writer(fifty_milliseconds));
  EXPECT_EQ(watch->state_after_reading(), list_save_state::writer_at_work);
}

// More events than inotify queues: whatever list.txt went through meanwhile is not known,
// once; the watch goes on from there.
TEST_F(list_save_watch_linux, a_queue_that_overflowed_leaves_the_save_not_known_once) {
  int most_queued = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> most_queued;
  folder_.write("list.txt", "A\n1\n\n");
  const auto watch = watch_the_saves_of(list_txt);
  writers_file list("list.txt", 0);
  list.write("B\n");
  // Two files written in turn: no event is merged into the one before it.
  writers_file first("first", O_CREAT), second("second", O_CREAT);
  for (int event = 0; event <= most_queued / 2 + 1; ++event) {
    first.write("x");
    second.write("x");
  }
  EXPECT_EQ(watch->state_after_reading(), list_save_state::not_known);
  EXPECT_EQ(watch->state_after_reading(), list_save_state::nothing_new);
  list.write("C\n");
  EXPECT_EQ(watch->state_after_reading(), list_save_state::writer_at_work);
}

// The word a look waits for when it read a change that nothing told of yet: a change of
// list.txt itself, whether it comes before the wait or during it. Another file's events, and
// a close that wrote nothing, are no word of a change: the wait ends when it is over.
TEST_F(list_save_watch_linux, the_wait_for_word_ends_with_a_change_of_the_list_only) {
  std::optional<writers_file> writer;
  struct case_row {
    const char* what;
    std::function<void()> act;
    bool told;
  };
  const case_row rows[] = {
      {"emptied by an editor that holds it", [&] { writer.emplace("list.txt", O_TRUNC); }, true},
      {"written in place", [&] { folder_.write("list.txt", "B\n1\n\n"); }, true},
      {"a whole file renamed over it",
       [&] {
         folder_.write("list.new", "B\n1\n\n");
         ASSERT_EQ(std::rename("list.new", "list.txt"), 0);
       },
       true},
      {"renamed away", [&] { ASSERT_EQ(std::rename("list.txt", "list.txt~"), 0); }, true},
      {"another file written", [&] { folder_.write("input.txt", "text\n"); }, false},
      {"opened for writing and closed unchanged", [] { writers_file("list.txt", 0); }, false},
  };
  for (const case_row& row : rows) {
    for (const bool during_the_wait : {false, true}) {
      // No word is waited for until the wait is over only: it is over already.
      if (during_the_wait && !row.told) continue;
      SCOPED_TRACE(std::string(row.what) + (during_the_wait ? ", during the wait" : ""));
      writer.reset();
      std::remove("list.txt~");
      folder_.write("list.txt", "A\n1\n\n");
      const auto watch = watch_the_saves_of(list_txt);
      ASSERT_EQ(watch->state_after_reading(), list_save_state::nothing_new);
      if (!during_the_wait) row.act();
      std::thread other_program([&] {
        if (during_the_wait) row.act();
      });
      paced_time time;
      wait_for_another_program wait(
          time, row.told ? std::chrono::minutes(1) : std::chrono::milliseconds(0));
      EXPECT_EQ(watch->wait_for_word_of_a_change(wait), row.told);
      other_program.join();
    }
  }
}
