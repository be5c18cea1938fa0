#include "held_file_line.h"

#include <gtest/gtest.h>

#include <string>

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

  // A file held for `pauses` tries and let go after them, or never let go.
  void wait_for(const char* file_name, int pauses, bool let_go = true) {
    wait_for_a_held_file held(file_name, &line);
    for (int pause = 0; (!let_go || pause < pauses) && held.pause_once_more([] {}); ++pause) {
    }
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
