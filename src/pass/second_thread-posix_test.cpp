// The second thread on POSIX systems, where a signal may be delivered to any thread that
// does not block it.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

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
