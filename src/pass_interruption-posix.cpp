// Signals on POSIX systems: the handler only notes the signal. It is installed without
// SA_RESTART, so that a read waiting on a pipe returns and the pass can stop.
#include <signal.h>
#include <unistd.h>

#include "pass_interruption.h"

namespace {

constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t caught_signal = 0;
struct sigaction previous_actions[3];

extern "C" void note_the_signal(int number) {
  caught_signal = number;
}

}  // namespace

pass_interruption::pass_interruption() {
  caught_signal = 0;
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
  for (int i = 0; i < 3; ++i) sigaction(caught_signals[i], &previous_actions[i], nullptr);
}

bool pass_interruption::requested() const {
  return caught_signal != 0;
}

void pass_interruption::end_the_program_as_requested() {
  const int number = caught_signal;
  signal(number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(number);
  // Only if the default action did not end the program.
  _exit(128 + number);
}
