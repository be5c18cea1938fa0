// The list on Linux, with the saves of list.txt as inotify tells them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "address_space_limit.h"
#include "current_replacement_list.h"
#include "paced_time.h"
#include "temporary_folder.h"
#include "working_files.h"

namespace {

using current_list_linux = in_temporary_folder;

// This platform's watch, with a step of the test's own made as a wait for word of a change
// begins: whatever the test saves then is told, or not, by inotify itself. A step that
// returns false stands for the wait being over: it ends then, with no word.
class watch_with_a_step_before_the_word : public list_save_watch {
 public:
  explicit watch_with_a_step_before_the_word(std::function<bool()> step)
      : watch_(watch_the_saves_of(list_txt)), step_(std::move(step)) {}

  owned_file open_the_list() override { return watch_->open_the_list(); }
  list_save_state state_after_reading() override { return watch_->state_after_reading(); }
  bool wait_for_the_writer(wait_for_another_program& wait) override {
    return watch_->wait_for_the_writer(wait);
  }
  bool wait_for_word_of_a_change(wait_for_another_program& wait) override {
    ++waits_for_word_made;
    return step_() && watch_->wait_for_word_of_a_change(wait);
  }

  int waits_for_word_made = 0;

 private:
  std::unique_ptr<list_save_watch> watch_;
  std::function<bool()> step_;
};

std::string search_texts_of(const current_replacement_list& list) {
  std::string texts;
  for (const auto& pair : list.list().pairs()) {
    if (!texts.empty()) texts += ' ';
    texts += pair.search_text;
  }
  return texts.empty() ? "(none)" : texts;
}

// Emptied as an editor does to write it anew: opened with O_TRUNC, closed.
void empty_list_txt() {
  const int descriptor = open("list.txt", O_WRONLY | O_TRUNC);
  ASSERT_GE(descriptor, 0);
  close(descriptor);
}

}  // namespace

// list.txt emptied and closed, with its word told: the same as the save before an editor's
// next save empties the file again, untold yet. The look waits for word of a further save;
// one that comes gives the list it saved, and none leaves the empty list the user saved.
TEST_F(current_list_linux, an_emptied_list_is_taken_once_no_further_save_begins) {
  struct case_row {
    const char* what;
    std::function<bool()> as_the_look_waits;
    std::string expected;
  };
  const case_row rows[] = {
      {"saved anew as the look waits",
       [this] {
         folder_.write("list.txt", "C\n3\n\n");
         return true;
       },
       "C"},
      {"left empty until the wait is over", [] { return false; }, "(none)"},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    folder_.write("list.txt", "A\n1\n\n");
    auto* watch = new watch_with_a_step_before_the_word(row.as_the_look_waits);
    paced_time time;
    current_replacement_list list(list_txt, time, std::unique_ptr<list_save_watch>(watch));
    ASSERT_FALSE(list.bring_up_to_date(1));
    ASSERT_EQ(search_texts_of(list), "A");
    empty_list_txt();
    ASSERT_FALSE(list.bring_up_to_date(2));
    EXPECT_EQ(search_texts_of(list), row.expected);
    EXPECT_EQ(watch->waits_for_word_made, 1);
  }
}

// A file whose size as told is not what it holds, such as one of /proc (told as empty), that
// holds the same bytes at the next look is the same list: nothing is waited for, neither word
// of a change nor a second reading.
TEST_F(current_list_linux, a_list_whose_size_is_told_wrong_is_known_unchanged_by_its_bytes) {
  std::filesystem::create_symlink("/proc/self/cmdline", "list.txt");
  auto* watch = new watch_with_a_step_before_the_word([] { return false; });
  int pauses = 0;
  paced_time time([&] { ++pauses; });
  current_replacement_list list(list_txt, time, std::unique_ptr<list_save_watch>(watch));
  ASSERT_FALSE(list.bring_up_to_date(1));
  ASSERT_FALSE(list.list().bytes().empty());
  const std::uint64_t version = list.list().version();
  const int pauses_before = pauses;
  const std::size_t readings_before = list.readings();
  ASSERT_FALSE(list.bring_up_to_date(2));
  EXPECT_EQ(list.list().version(), version);
  EXPECT_EQ(watch->waits_for_word_made, 0);
  EXPECT_EQ(pauses, pauses_before);
  EXPECT_EQ(list.readings(), readings_before + 1);
}

// The list is where it is given, not in the current folder: its saves are watched there, and
// an emptying that no save explains yet is waited for there too.
TEST(current_list_elsewhere, a_list_in_another_folder_is_read_and_its_saves_watched_there) {
  temporary_folder elsewhere;
  elsewhere.write("list.txt", "A\nB\n\n");
  const std::string list_file = elsewhere.path_of("list.txt");
  paced_time time;
  current_replacement_list list(list_file.c_str(), time);
  ASSERT_FALSE(list.bring_up_to_date(1));
  ASSERT_EQ(list.list().pairs().size(), 1u);
  EXPECT_EQ(list.list().pairs()[0].search_text, "A");
  elsewhere.write("list.txt", "C\nD\n\n");
  ASSERT_FALSE(list.bring_up_to_date(2));
  ASSERT_EQ(list.list().pairs().size(), 1u);
  EXPECT_EQ(list.list().pairs()[0].search_text, "C");
  EXPECT_FALSE(elsewhere.exists("output.txt"));
}

#ifndef REPLACE_BY_LIST_ADDRESS_SPACE_UNLIMITED
// A large list whose change keeps its size (a letter of a word mended) is compared with the
// list in use up to the change, then read on into room for the file and a little more, as a
// list of another size is: beside the list in use, half as much again is enough for the look.
TEST_F(current_list_linux, a_list_changed_to_as_many_bytes_is_read_into_room_for_them) {
  // One pair whose replacement is nearly all the list: its bytes are nearly all its memory.
  const std::string list = "A\n" + std::string(std::size_t{32} << 20, 'x') + "\n\n";
  folder_.write("list.txt", list);
  paced_time time;
  current_replacement_list current(list_txt, time);
  ASSERT_FALSE(current.bring_up_to_date(1));
  std::string changed = list;
  changed[changed.size() / 2] = 'y';
  folder_.write("list.txt", changed);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::optional<std::uint64_t> held = address_space_held();
    if (!held) _exit(2);
    const rlimit limit{*held + list.size() + list.size() / 2, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    try {
      if (current.bring_up_to_date(2)) _exit(4);
    } catch (const std::bad_alloc&) {
      _exit(5);
    }
    _exit(current.list().bytes() == changed ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "5: out of memory, 4: another failure, 6: a wrong list";
}
#endif  // REPLACE_BY_LIST_ADDRESS_SPACE_UNLIMITED
