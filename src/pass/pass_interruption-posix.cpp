// Signals on POSIX systems: the handler notes the signal and writes a byte into a pipe of the
// program's own, which a read that waits on a pipe waits on too: a signal that comes just
// before that wait begins ends it all the same. It is installed without SA_RESTART, so that
// a read already waiting returns as well.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "pass_interruption.h"

namespace {

constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
// Written by the handler and read by both threads of the pass: a lock-free atomic is both
// safe in a handler and free of a data race between threads, which a volatile
// sig_atomic_t is not.
std::atomic<int> caught_signal{0};
std::atomic<int> wake_up_descriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction previous_actions[3];

extern "C" void note_the_signal(int number) {
  caught_signal.store(number);
  // Not blocking, and the pipe needs only one byte: a full pipe is as good as written.
  const int saved_errno = errno;
  const int descriptor = wake_up_descriptor.load();
  if (descriptor >= 0) (void)!write(descriptor, "!", 1);
  errno = saved_errno;
}

}  // namespace

pass_interruption::pass_interruption() {
  caught_signal.store(0);
  int ends[2];
  if (pipe(ends) == 0) {
    wake_up_ = owned_file(ends[0]);
    wake_up_writer_ = owned_file(ends[1]);
    for (const int end : ends) {
      fcntl(end, F_SETFD, FD_CLOEXEC);
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    wake_up_descriptor.store(ends[1]);
  }
  for (int i = 0; i < 3; ++i) {
    struct sigaction action {};
    action.sa_handler = note_the_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(caught_signals[i], nullptr, &previous_actions[i]);
    // Started ignoring it (nohup, a background job): the user meant it to be ignored.
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(caught_signals[i], &action, nullptr);
  }
}

pass_interruption::~pass_interruption() {
  stop_catching();
}

void pass_interruption::stop_catching() {
  for (int i = 0; i < 3; ++i) sigaction(caught_signals[i], &previous_actions[i], nullptr);
  wake_up_descriptor.store(-1);
}

bool pass_interruption::requested() const {
  return caught_signal.load() != 0;
}

void pass_interruption::end_the_program_as_requested() {
  const int number = caught_signal.load();
  signal(number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(number);
  // Only if the default action did not end the program.
  _exit(128 + number);
}
