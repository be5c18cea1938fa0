#include "second_thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct handshake {
  std::atomic<bool> asked{false};
  std::atomic<bool> answered{false};
  int times_done = 0;
};

void answer_once_asked(void* context) noexcept {
  auto& each = *static_cast<handshake*>(context);
  // Only a thread of its own can wait for what its caller does after starting it.
  while (!each.asked.load()) {
  }
  each.answered.store(true);
  ++each.times_done;
}

void count(void* context) noexcept {
  ++static_cast<handshake*>(context)->times_done;
}

}  // namespace

TEST(second_thread, works_beside_its_caller_piece_after_piece) {
  second_thread thread;
  if (!thread.has_a_thread_of_its_own()) GTEST_SKIP() << "this system started no thread";
  handshake each;
  for (int piece = 1; piece <= 200; ++piece) {
    each.asked.store(false);
    each.answered.store(false);
    thread.start(&answer_once_asked, &each);
    each.asked.store(true);
    thread.wait();
    ASSERT_TRUE(each.answered.load()) << piece;
    ASSERT_EQ(each.times_done, piece);
    thread.wait();
  }
}

// Work started and not waited for is done before the thread ends. (Work given to a thread
// asleep: second_thread-posix_test.cpp, which sees it asleep.)
TEST(second_thread, does_every_piece_it_is_given) {
  handshake each;
  {
    second_thread thread;
    thread.start(&count, &each);
  }
  EXPECT_EQ(each.times_done, 1);
  second_thread thread;
  for (int piece = 0; piece < 1000; ++piece) {
    thread.start(&count, &each);
    thread.wait();
  }
  EXPECT_EQ(each.times_done, 1001);
}
