#include "second_thread.h"

namespace {

std::atomic<bool> threads_held_back{false};

}  // namespace

void second_thread::hold_back_the_threads_started_from_now(bool held) noexcept {
  threads_held_back.store(held);
}

second_thread::second_thread() noexcept : held_back_(threads_held_back.load()) {
  start_the_thread();
}

second_thread::~second_thread() {
  // The work not begun is done here rather than after waking the thread for it.
  if (take_back())
    work_(context_);
  else
    wait();
  if (!platform_) return;
  state_.store(ending, std::memory_order_release);
  wake(true);
  end_the_thread();
}

void second_thread::start(void (*work)(void*) noexcept, void* context) noexcept {
  work_ = work;
  context_ = context;
  state_.store(given, std::memory_order_release);
  if (platform_ && !held_back_) wake(true);
}

bool second_thread::take_back() noexcept {
  int expected = given;
  return state_.compare_exchange_strong(expected, idle, std::memory_order_acq_rel);
}

void second_thread::wait() noexcept {
  // Where there is no thread to begin it, the work is done here.
  if (!platform_ && take_back()) {
    work_(context_);
    return;
  }
  if (state_.load(std::memory_order_acquire) == idle) return;
  // The thread wakes its caller once the work is done, not when it begins it.
  sleep_while(given, false);
  sleep_while(begun, false);
  state_.store(idle, std::memory_order_relaxed);
}

void second_thread::work_as_given() noexcept {
  for (;;) {
    int state = state_.load(std::memory_order_acquire);
    if (state == ending) return;
    // The caller may take the work back up to the moment it is begun here.
    if (state == given && !held_back_ &&
        state_.compare_exchange_strong(state, begun, std::memory_order_acq_rel)) {
      work_(context_);
      state_.store(done, std::memory_order_release);
      wake(false);
      continue;
    }
    // Work taken back, not yet waited for, or never to be begun here: the next start, or the
    // end, wakes the thread.
    if (state != given || held_back_) sleep_while(state, true);
  }
}
