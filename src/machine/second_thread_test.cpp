#include "second_thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "second_thread_seams.h"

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

namespace {

// Each thread has its own: where a piece notes it tells which thread did the piece.
thread_local const int this_threads_own = 0;

struct piece_noted {
  std::atomic<bool> done{false};
  std::atomic<const int*> done_on{nullptr};
};

void note_the_thread(void* context) noexcept {
  auto& noted = *static_cast<piece_noted*>(context);
  noted.done_on.store(&this_threads_own);
  noted.done.store(true);
}

struct gate {
  std::atomic<bool> begun{false};
  std::atomic<bool> open{false};
  int times_done = 0;
};

void begin_and_wait_for_the_gate(void* context) noexcept {
  auto& each = *static_cast<gate*>(context);
  each.begun.store(true);
  while (!each.open.load()) {
  }
  ++each.times_done;
}

}  // namespace

// Work that a thread never begins (it gets no processor) is the caller's to take back, once;
// what is not taken back is done by the end of the thread.
TEST(second_thread, work_not_begun_is_taken_back_by_the_caller) {
  handshake each;
  {
    const second_thread_seams held(true, false);
    second_thread thread;
    for (int piece = 0; piece < 3; ++piece) {
      thread.start(&count, &each);
      EXPECT_TRUE(thread.take_back()) << piece;
      EXPECT_FALSE(thread.take_back()) << piece;
      // Nothing left to wait for.
      thread.wait();
    }
    EXPECT_EQ(each.times_done, 0);
    thread.start(&count, &each);
  }
  EXPECT_EQ(each.times_done, 1);
  // Nothing started: nothing to take back.
  second_thread thread;
  EXPECT_FALSE(thread.take_back());
}

// Work the thread has begun stays its own: the caller waits for it.
TEST(second_thread, work_begun_is_not_taken_back) {
  second_thread thread;
  if (!thread.has_a_thread_of_its_own()) GTEST_SKIP() << "this system started no thread";
  for (int piece = 1; piece <= 20; ++piece) {
    gate each;
    thread.start(&begin_and_wait_for_the_gate, &each);
    while (!each.begun.load()) {
    }
    EXPECT_FALSE(thread.take_back()) << piece;
    each.open.store(true);
    thread.wait();
    EXPECT_EQ(each.times_done, 1) << piece;
  }
}

// A thread held back begins the work it was given once it is let go, or once its caller
// waits for the work; and with work never taken back, the caller waits for every piece, which
// the thread does.
TEST(second_thread, work_held_back_or_never_taken_back_is_done_on_the_thread) {
  const struct {
    const char* what;
    bool held;
    bool never_taken_back;
  } rows[] = {
      {"held, then let go", true, false},
      {"held, and waited for", true, true},
      {"never taken back", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const second_thread_seams seams(row.held, row.never_taken_back);
    second_thread thread;
    if (!thread.has_a_thread_of_its_own()) GTEST_SKIP() << "this system started no thread";
    piece_noted noted;
    thread.start(&note_the_thread, &noted);
    if (row.held) {
      EXPECT_FALSE(noted.done.load());
    }
    if (!row.never_taken_back) {
      // Only the let-go wakes the thread: the test looks until the work is done.
      second_thread::hold_back_the_threads_started_from_now(false);
      while (!noted.done.load()) {
      }
    }
    EXPECT_FALSE(thread.take_back());
    thread.wait();
    EXPECT_TRUE(noted.done.load());
    EXPECT_NE(noted.done_on.load(), &this_threads_own);
  }
}
