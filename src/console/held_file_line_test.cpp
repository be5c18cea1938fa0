#include "held_file_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "paced_time.h"

namespace {

// A line recording what it shows. The pauses are the test's: a file held for longer than a
// moment is one the test keeps for more of them.
struct watched_held_file_line {
  std::string shown;
  held_file_line line;

  explicit watched_held_file_line(bool in_a_terminal = true)
      : line(in_a_terminal, {[this](const char* file_name) {
                               shown += std::string("shown ") + file_name + ' ';
                               return std::string(file_name).size();
                             },
                             [this](std::size_t characters) {
                               shown += "cleared " + std::to_string(characters) + ' ';
                             },
                             [this] { shown += "ended"; }}) {}

  // A file held for `pauses` tries and let go after them, or never let go; each try takes
  // `each_try` besides its pause.
  void wait_for(const char* file_name, int pauses, bool let_go = true,
                std::chrono::milliseconds each_try = std::chrono::milliseconds(0)) {
    paced_time time;
    wait_for_a_held_file held(file_name, &line, time);
    for (int pause = 0; (!let_go || pause < pauses) && held.pause_once_more(); ++pause)
      time.let_pass(each_try);
  }
};

}  // namespace

TEST(held_file_line, shows_a_wait_longer_than_a_moment_while_it_lasts) {
  struct case_row {
    const char* what;
    int pauses;
    bool let_go;
    bool in_a_terminal;
    std::string expected;
  };
  const case_row rows[] = {
      {"a moment is waited in silence", pauses_in_a_moment, true, true, ""},
      {"longer, the line is taken away when the file is let go", pauses_in_a_moment + 1, true, true,
       "shown input.txt cleared 9 "},
      {"just before the longest wait is over", pauses_in_the_longest_wait, true, true,
       "shown input.txt cleared 9 "},
      {"given up, the line stays above the failure", 0, false, true, "shown input.txt ended"},
      {"output to a file or a pipe stays the dialogue", 0, false, false, ""},
  };
  for (const case_row& row : rows) {
    watched_held_file_line watched(row.in_a_terminal);
    watched.wait_for("input.txt", row.pauses, row.let_go);
    EXPECT_EQ(watched.shown, row.expected) << row.what;
  }
}

TEST(held_file_line, shows_each_wait_of_its_own) {
  watched_held_file_line watched;
  watched.wait_for("input.txt", 0, false);
  watched.wait_for("list.txt", pauses_in_a_moment + 1);
  EXPECT_EQ(watched.shown,
            "shown input.txt ended"
            "shown list.txt cleared 8 ");
}

// A wait is measured in time, not in pauses: where each try takes 80 ms besides its pause of
// 20, the line comes after a second (ten tries), and the wait is given up after five seconds
// (fifty), as it would be with tries that take no time.
TEST(held_file_line, shows_and_gives_up_a_wait_by_its_time_however_long_each_try_takes) {
  const std::chrono::milliseconds each_try(80);
  struct case_row {
    const char* what;
    int pauses;
    bool let_go;
    std::string expected;
  };
  const case_row rows[] = {
      {"a second of tries is waited in silence", 10, true, ""},
      {"past that second the line is shown", 11, true, "shown input.txt cleared 9 "},
      {"let go just before five seconds", 50, true, "shown input.txt cleared 9 "},
      {"held past five seconds, given up", 0, false, "shown input.txt ended"},
  };
  for (const case_row& row : rows) {
    watched_held_file_line watched;
    watched.wait_for("input.txt", row.pauses, row.let_go, each_try);
    EXPECT_EQ(watched.shown, row.expected) << row.what;
  }
  // Given up after as many tries as fit in five seconds.
  paced_time time;
  int tries = 0;
  {
    wait_for_a_held_file held("input.txt", nullptr, time);
    for (; held.pause_once_more(); ++tries) time.let_pass(each_try);
  }
  EXPECT_EQ(tries, 50);
  EXPECT_EQ(time.now() - paced_time::clock::time_point(), longest_wait_for_another_program);
}
