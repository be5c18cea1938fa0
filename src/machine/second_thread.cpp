#include "second_thread.h"

namespace {

std::atomic<bool> threads_held_back{false};
std::atomic<bool> work_never_taken_back{false};

// The threads held back, for the let-go to find; kept only while a test holds threads back.
// The flag guards the list for the few steps each use takes, on whichever thread a test lets
// the threads go from.
second_thread* first_held = nullptr;
std::atomic_flag held_list_in_use = ATOMIC_FLAG_INIT;

struct using_the_held_list {
  using_the_held_list() {
    while (held_list_in_use.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~using_the_held_list() { held_list_in_use.clear(std::memory_order_release); }
  using_the_held_list(const using_the_held_list&) = delete;
  using_the_held_list& operator=(const using_the_held_list&) = delete;
};

}  // namespace

void second_thread::hold_back_the_threads_started_from_now(bool held) noexcept {
  const using_the_held_list in_use;
  threads_held_back.store(held);
  if (held) return;
  for (second_thread* each = first_held; each != nullptr; each = each->next_held_) {
    each->held_back_.store(false);
    each->wake(true);
  }
  first_held = nullptr;
}

bool second_thread::work_is_never_taken_back() noexcept {
  return work_never_taken_back.load();
}

void second_thread::never_take_work_back(bool never) noexcept {
  work_never_taken_back.store(never);
}

second_thread::second_thread() noexcept {
  start_the_thread();
  if (platform_ && threads_held_back.load()) hold_back();
}

second_thread::~second_thread() {
  stop_holding_back();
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

void second_thread::hold_back() noexcept {
  const using_the_held_list in_use;
  // Let go since the look before.
  if (!threads_held_back.load()) return;
  held_back_.store(true);
  was_held_back_ = true;
  next_held_ = first_held;
  first_held = this;
}

void second_thread::stop_holding_back() noexcept {
  if (!was_held_back_) return;
  const using_the_held_list in_use;
  for (second_thread** link = &first_held; *link != nullptr; link = &(*link)->next_held_) {
    if (*link == this) {
      *link = next_held_;
      break;
    }
  }
}

void second_thread::start(void (*work)(void*) noexcept, void* context) noexcept {
  work_ = work;
  context_ = context;
  state_.store(given, std::memory_order_release);
  if (platform_ && !held_back_.load()) wake(true);
}

bool second_thread::take_back() noexcept {
  return !work_never_taken_back.load() && take_back_the_work();
}

bool second_thread::take_back_the_work() noexcept {
  int expected = given;
  return state_.compare_exchange_strong(expected, idle, std::memory_order_acq_rel);
}

void second_thread::wait() noexcept {
  // Where there is no thread to begin it, the work is done here.
  if (!platform_ && take_back_the_work()) {
    work_(context_);
    return;
  }
  if (state_.load(std::memory_order_acquire) == idle) return;
  // Held back, the thread would never begin the work waited for.
  if (held_back_.exchange(false)) wake(true);
  // The thread wakes its caller once the work is done, not when it begins it.
  sleep_while(given, false);
  sleep_while(begun, false);
  state_.store(idle, std::memory_order_relaxed);
}

bool second_thread::nothing_to_do_while(int from, bool on_the_thread) const noexcept {
  const int state = state_.load(std::memory_order_acquire);
  return state == from && (!on_the_thread || state != given || held_back_.load());
}

void second_thread::work_as_given() noexcept {
  for (;;) {
    int state = state_.load(std::memory_order_acquire);
    if (state == ending) return;
    // The caller may take the work back up to the moment it is begun here.
    if (state == given && !held_back_.load() &&
        state_.compare_exchange_strong(state, begun, std::memory_order_acq_rel)) {
      work_(context_);
      state_.store(done, std::memory_order_release);
      wake(false);
      continue;
    }
    // Work taken back, not yet waited for, or held back from the thread: the next start, the
    // let-go or the end wakes it.
    if (state != given || held_back_.load()) sleep_while(state, true);
  }
}
