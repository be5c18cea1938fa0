// The tests' time for the waits for other programs: a clock that only the test moves. Each
// pause runs the test's step (a step of the save it makes, a count, a holder letting go) and
// counts as its nominal a_little; a try that takes longer is time the test lets pass. No test
// waits on the real clock, and a wait lasts as many pauses on any machine.
#ifndef REPLACE_BY_LIST_TESTS_PACED_TIME_H_
#define REPLACE_BY_LIST_TESTS_PACED_TIME_H_

#include <functional>
#include <utility>

#include "wait_for_another_program.h"

class paced_time final : public waiting_time {
 public:
  explicit paced_time(std::function<void()> step = [] {}) : step_(std::move(step)) {}

  clock::time_point now() const override { return now_; }
  void pause() override {
    now_ += a_little;
    step_();
  }

  // Time that passes outside the pauses: a try that takes `length`.
  void let_pass(clock::duration length) { now_ += length; }

 private:
  std::function<void()> step_;
  clock::time_point now_;
};

// How many of the tests' pauses a wait of `length` lasts, when its tries take no time.
constexpr int pauses_in(std::chrono::milliseconds length) {
  return static_cast<int>(length / a_little);
}
inline constexpr int pauses_in_a_moment = pauses_in(a_moment);
inline constexpr int pauses_in_the_longest_wait = pauses_in(longest_wait_for_another_program);

#endif  // REPLACE_BY_LIST_TESTS_PACED_TIME_H_
