/*
 * These tests fix when a progress line may write, by feeding it made-up times and reading back one
 * string of everything it showed or cleared. Each test builds its own fixture, calls update_at
 * with milliseconds since the start, and compares the whole record, so an extra write fails as
 * surely as a missing one. Nothing sleeps or reads a real clock.
 */
#include "progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;

// A progress line on a clock the test moves, recording what it shows.
struct watched_progress_line {
  // The order of the members matters: line is built last, from start and from lambdas that append
  // to shown. The lambdas hold this, so a copied fixture would still record into the first one.
  progress_line::clock::time_point start{};
  std::string shown;
  progress_line line;

  explicit watched_progress_line(bool in_a_terminal = true)
      : line(in_a_terminal, start,
             {[this](unsigned percent) { shown += std::to_string(percent) + "% "; },
              [this] { shown += "cleared "; }}) {}

  void update_at(std::chrono::milliseconds since_start, std::uint64_t done,
                 std::uint64_t in_all = 100) {
    line.update(done, in_all, start + since_start);
  }
};

TEST(progress_line, says_nothing_in_the_first_second) {
  watched_progress_line progress;
  // The calls fall at 99, 199 and so on to 999 ms, the last just under the threshold that 1000 ms
  // meets below.
  for (int tenth = 0; tenth < 10; ++tenth) progress.update_at(tenth * 100ms + 99ms, tenth * 10);
  progress.line.clear();
  EXPECT_EQ(progress.shown, "") << "a short pass must stay exactly the dialogue";
  progress.update_at(1000ms, 95);
  EXPECT_EQ(progress.shown, "95% ");
}

TEST(progress_line, shows_at_most_four_times_a_second_and_only_what_changed) {
  watched_progress_line progress;
  progress.update_at(1000ms, 10);
  progress.update_at(1100ms, 11);  // too soon after the last
  progress.update_at(1249ms, 12);  // still too soon
  progress.update_at(1250ms, 13);
  progress.update_at(1500ms, 13);  // the same percentage is not written again
  progress.update_at(1750ms, 14);
  EXPECT_EQ(progress.shown, "10% 13% 14% ");
}

TEST(progress_line, never_claims_the_whole_text_before_the_end) {
  watched_progress_line progress;
  progress.update_at(2000ms, 100);
  // 250 of 200 is held to 99 as well, and a repeated percentage is not written, hence one entry.
  progress.update_at(3000ms, 250, 200);  // a file that grew while it was read
  EXPECT_EQ(progress.shown, "99% ");
}

TEST(progress_line, is_cleared_before_what_follows_once_it_was_shown) {
  watched_progress_line progress;
  progress.update_at(1500ms, 40);
  progress.line.clear();
  progress.line.clear();
  EXPECT_EQ(progress.shown, "40% cleared ");
}

TEST(progress_line, shows_nothing_outside_a_terminal_or_for_a_text_of_unknown_size) {
  watched_progress_line redirected(false);
  redirected.update_at(5000ms, 50);
  redirected.line.clear();
  EXPECT_EQ(redirected.shown, "");
  watched_progress_line through_a_pipe;
  through_a_pipe.update_at(5000ms, 50, 0);
  through_a_pipe.line.clear();
  EXPECT_EQ(through_a_pipe.shown, "");
}

}  // namespace
