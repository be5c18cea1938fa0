#include "second_thread.h"

#include <chrono>

namespace {

// Longer than the gap between two blocks of a pass, short enough to cost nothing when the
// next work is far off (a pipe fed a line at a time never hands any).
constexpr auto look_before_sleeping = std::chrono::milliseconds(2);

}  // namespace

second_thread::second_thread() noexcept {
  start_the_thread();
}

second_thread::~second_thread() {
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
  if (platform_) wake(true);
}

void second_thread::wait() noexcept {
  if (state_.load(std::memory_order_acquire) == idle) return;
  if (!platform_) {
    state_.store(idle, std::memory_order_relaxed);
    work_(context_);
    return;
  }
  wait_while(given, false);
  state_.store(idle, std::memory_order_relaxed);
}

void second_thread::work_as_given() noexcept {
  for (;;) {
    // The first piece of work, the next one, or the end.
    int state = state_.load(std::memory_order_acquire);
    if (state != given && state != ending) {
      wait_while(state, true);
      continue;
    }
    if (state == ending) return;
    work_(context_);
    state_.store(done, std::memory_order_release);
    wake(false);
  }
}

void second_thread::wait_while(int from, bool on_the_thread) noexcept {
  const auto until = std::chrono::steady_clock::now() + look_before_sleeping;
  for (unsigned looks = 1; state_.load(std::memory_order_acquire) == from; ++looks) {
    if (looks % 64 == 0 && std::chrono::steady_clock::now() > until) {
      sleep_while(from, on_the_thread);
      return;
    }
  }
}
