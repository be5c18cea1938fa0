// The second thread on POSIX systems: a signal may be delivered to any thread that does not
// block it; the thread woken from its sleep, seen asleep in /proc.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "second_thread.h"

namespace {

struct signals_seen {
  sigset_t blocked;
  bool asked = false;
};

void look_at_the_signal_mask(void* context) noexcept {
  auto& seen = *static_cast<signals_seen*>(context);
  seen.asked = pthread_sigmask(SIG_BLOCK, nullptr, &seen.blocked) == 0;
}

}  // namespace

// A stop's handler runs on the program's own thread alone, whatever the mask of the thread
// that started the second one, which keeps its own mask.
TEST(second_thread_posix, blocks_the_signals_that_stop_the_pass_and_leaves_its_caller_as_it_was) {
  sigset_t before;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &before), 0);
  second_thread thread;
  if (!thread.has_a_thread_of_its_own()) GTEST_SKIP() << "this system started no thread";
  signals_seen seen;
  thread.start(&look_at_the_signal_mask, &seen);
  thread.wait();
  ASSERT_TRUE(seen.asked);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EQ(sigismember(&seen.blocked, number), 1) << number;
    EXPECT_EQ(sigismember(&before, number), 0) << number;
  }
  sigset_t after;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &after), 0);
  for (const int number : {SIGINT, SIGTERM, SIGHUP})
    EXPECT_EQ(sigismember(&after, number), 0) << number;
}

namespace {

std::vector<std::string> tasks_of_this_process() {
  std::vector<std::string> tasks;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    tasks.push_back(task.path().filename().string());
  std::sort(tasks.begin(), tasks.end());
  return tasks;
}

// Whether a thread sleeps in a call: /proc names the call while it sleeps in one, and says
// "running" while it runs, or looks for work before it sleeps.
bool sleeps(const std::string& task) {
  std::ifstream call("/proc/self/task/" + task + "/syscall");
  std::string number;
  return call >> number && number != "running";
}

void count(void* context) noexcept {
  ++*static_cast<int*>(context);
}

}  // namespace

// Each piece is given only once the thread has gone to sleep after the last, so that every
// one must wake it.
TEST(second_thread_posix, work_given_to_the_thread_asleep_wakes_it) {
  const std::vector<std::string> before = tasks_of_this_process();
  second_thread thread;
  int times_done = 0;
  thread.start(&count, &times_done);
  thread.wait();
  if (!thread.has_a_thread_of_its_own()) GTEST_SKIP() << "this system started no thread";
  std::vector<std::string> started;
  const std::vector<std::string> after = tasks_of_this_process();
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(started));
  ASSERT_EQ(started.size(), 1u);
  for (int piece = 2; piece <= 10; ++piece) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!sleeps(started.front()))
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the thread never slept";
    thread.start(&count, &times_done);
    thread.wait();
    ASSERT_EQ(times_done, piece);
  }
}

namespace {

void count_atomically(void* context) noexcept {
  ++*static_cast<std::atomic<int>*>(context);
}

}  // namespace

// A thread held back sleeps beside the work it was given, and the let-go wakes it to do it.
TEST(second_thread_posix, a_thread_held_back_asleep_is_woken_by_the_let_go) {
  const std::vector<std::string> before = tasks_of_this_process();
  second_thread::hold_back_the_threads_started_from_now(true);
  second_thread thread;
  std::atomic<int> times_done{0};
  thread.start(&count_atomically, &times_done);
  if (!thread.has_a_thread_of_its_own()) {
    second_thread::hold_back_the_threads_started_from_now(false);
    GTEST_SKIP() << "this system started no thread";
  }
  std::vector<std::string> started;
  const std::vector<std::string> after = tasks_of_this_process();
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(started));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool slept = false;
  while (started.size() == 1 && !(slept = sleeps(started.front())) &&
         std::chrono::steady_clock::now() < deadline) {
  }
  const int done_while_held = times_done.load();
  second_thread::hold_back_the_threads_started_from_now(false);
  ASSERT_EQ(started.size(), 1u);
  ASSERT_TRUE(slept) << "the thread never slept";
  EXPECT_EQ(done_while_held, 0);
  // Only the let-go wakes it: the test looks until the work is done.
  while (times_done.load() == 0) {
  }
  EXPECT_FALSE(thread.take_back());
  thread.wait();
  EXPECT_EQ(times_done.load(), 1);
}
