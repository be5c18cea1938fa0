// A second thread of the process, kept while the pass lasts, that does one piece of work at a
// time while the caller goes on with its own.
#ifndef REPLACE_BY_LIST_SECOND_THREAD_H_
#define REPLACE_BY_LIST_SECOND_THREAD_H_

#include <atomic>
#include <cstddef>

// How many processors this process may run on (1 when the system does not say).
std::size_t processors_for_this_process();

// Hands work to a thread started once. Between two pieces of work that come close together
// (the blocks of a pass) the thread, and a caller waiting for it, keep looking for a few
// milliseconds before they sleep: a processor that has gone idle can take a millisecond to
// wake, on a virtual machine more, which is longer than a block takes. Where the system
// cannot start a thread, wait() does the work instead, on the caller's thread.
class second_thread {
 public:
  second_thread() noexcept;
  second_thread(const second_thread&) = delete;
  second_thread& operator=(const second_thread&) = delete;
  // Waits for the work given, then ends the thread.
  ~second_thread();

  // Has `work(context)` done on the second thread; `work` must not throw. Only once the
  // work given before is waited for.
  void start(void (*work)(void*) noexcept, void* context) noexcept;

  // Returns once the work last started is done.
  void wait() noexcept;

  // Whether the work goes to a thread of its own (rather than to wait()).
  bool has_a_thread_of_its_own() const { return platform_ != nullptr; }

 private:
  enum : int { idle, given, done, ending };

  // The thread's side: each piece of work as it comes, until the end.
  void work_as_given() noexcept;
  // Keeps looking for a few milliseconds while the state is `from`, then sleeps until it is
  // not.
  void wait_while(int from, bool on_the_thread) noexcept;

  // The platform's part (second_thread-posix.cpp, second_thread-win32.cpp): the thread,
  // started at work_as_given (platform_ stays null where it could not be); a sleep while the state
  // is `from` and a wake-up, for each side (the thread, the caller), that no change of state
  // between the look and the sleep can miss; the end, which joins the thread once told to end.
  struct platform;
  void start_the_thread() noexcept;
  void sleep_while(int from, bool on_the_thread) noexcept;
  void wake(bool the_thread) noexcept;
  void end_the_thread() noexcept;

  platform* platform_ = nullptr;
  void (*work_)(void*) noexcept = nullptr;
  void* context_ = nullptr;
  std::atomic<int> state_{idle};
};

#endif  // REPLACE_BY_LIST_SECOND_THREAD_H_
