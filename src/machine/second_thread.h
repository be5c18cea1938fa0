// A second thread of the process, kept while the pass lasts, that does one piece of work at a
// time while the caller goes on with its own.
#ifndef REPLACE_BY_LIST_SECOND_THREAD_H_
#define REPLACE_BY_LIST_SECOND_THREAD_H_

#include <atomic>
#include <cstddef>

// Hands work to a thread started once. Neither side looks for the other in a loop: a side
// that has to wait sleeps at once, so that a processor shared with other programs goes to
// them rather than to looks. Work the thread has not begun yet (it got no processor: the
// machine is busy, or waking an idle one is slow) can be taken back by the caller, which then
// does it itself; the two race for it, and exactly one of them does it. Where the system
// cannot start a thread, no work is ever begun on one.
class second_thread {
 public:
  second_thread() noexcept;
  second_thread(const second_thread&) = delete;
  second_thread& operator=(const second_thread&) = delete;
  // Waits for the work last started (or does it, if the thread has not begun it), then ends
  // the thread.
  ~second_thread();

  // Has `work(context)` done on the second thread; `work` must not throw. Only once the
  // work given before is waited for or taken back.
  void start(void (*work)(void*) noexcept, void* context) noexcept;

  // True when the thread had not begun the work last started, which it now never will: the
  // caller does it, or drops it. False when the thread has begun it (wait() then waits for
  // it), or nothing was started.
  bool take_back() noexcept;

  // Returns once the work last started (and not taken back) is done: by the thread, or here
  // where there is no thread to do it.
  void wait() noexcept;

  // Whether work can go to a thread of its own.
  bool has_a_thread_of_its_own() const { return platform_ != nullptr; }

  // Seams for tests, of no effect unless a test sets them. Held back (true), a thread
  // started from now on never begins any work, as one that never gets a processor would, so
  // that every piece is taken back; let go (false), every thread held begins the work it was
  // given, woken if it sleeps. A thread held also begins the work that its caller waits for,
  // rather than leave the wait for ever.
  static void hold_back_the_threads_started_from_now(bool held) noexcept;

  // Set, take_back() never takes work back: its caller waits for every piece, which the
  // thread then does; a caller that would do some of the work itself rather than wait asks
  // work_is_never_taken_back(), and leaves it all to the threads.
  static void never_take_work_back(bool never) noexcept;
  static bool work_is_never_taken_back() noexcept;

 private:
  enum : int { idle, given, begun, done, ending };

  // The thread's side: each piece of work as it comes, until the end.
  void work_as_given() noexcept;

  // Takes the work back unless the thread has begun it, whatever the seam says.
  bool take_back_the_work() noexcept;

  // Whether a side (the thread, the caller) has nothing to do yet: the state is still `from`,
  // and for the thread, that is not work given and let go to it.
  bool nothing_to_do_while(int from, bool on_the_thread) const noexcept;

  // Into the list of the threads held back, which a let-go wakes, and out of it at the end:
  // only a test ever holds one.
  void hold_back() noexcept;
  void stop_holding_back() noexcept;

  // The platform's part (second_thread-posix.cpp, second_thread-win32.cpp): the thread,
  // started at work_as_given (platform_ stays null where it could not be); a sleep while there
  // is nothing to do in the state `from` and a wake-up, for each side (the thread, the caller),
  // that no change of state between the look and the sleep can miss; the end, which joins the
  // thread once told to end.
  struct platform;
  void start_the_thread() noexcept;
  void sleep_while(int from, bool on_the_thread) noexcept;
  void wake(bool the_thread) noexcept;
  void end_the_thread() noexcept;

  platform* platform_ = nullptr;
  std::atomic<bool> held_back_{false};
  // Whether the thread was ever held back, and so may be in the list of those held; the next
  // in that list.
  bool was_held_back_ = false;
  second_thread* next_held_ = nullptr;
  void (*work_)(void*) noexcept = nullptr;
  void* context_ = nullptr;
  std::atomic<int> state_{idle};
};

#endif  // REPLACE_BY_LIST_SECOND_THREAD_H_
