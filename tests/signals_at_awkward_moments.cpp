// Preloaded into the program by the end-to-end tests: a signal where the program cannot choose
// when it comes. The environment says which:
//   INTERRUPTING_SIGNAL=N   a handler that does nothing is installed for signal N as the
//                           program starts, without SA_RESTART, as a library or a debugger may
//                           install one: a read that waits when N comes is interrupted (EINTR).
//   STOP_AS_THE_HANDLERS_GO_BACK=1
//                           SIGINT comes as the program puts back the action SIGINT had before
//                           it caught it, the moment the pass ends: raised in the sigaction
//                           call that puts it back, just before that call takes effect.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

namespace {

extern "C" void do_nothing(int) {}

__attribute__((constructor)) void install_the_interrupting_handler() {
  const char* number = std::getenv("INTERRUPTING_SIGNAL");
  if (number == nullptr) return;
  struct sigaction action {};
  action.sa_handler = do_nothing;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(std::atoi(number), &action, nullptr);
}

bool stop_raised = false;

}  // namespace

extern "C" int sigaction(int number, const struct sigaction* action, struct sigaction* previous) {
  static const auto next = [] {
    using sigaction_function = int (*)(int, const struct sigaction*, struct sigaction*);
    return reinterpret_cast<sigaction_function>(dlsym(RTLD_NEXT, "sigaction"));
  }();
  if (number == SIGINT && action != nullptr && !stop_raised &&
      std::getenv("STOP_AS_THE_HANDLERS_GO_BACK") != nullptr) {
    struct sigaction now {};
    next(SIGINT, nullptr, &now);
    // The program's own handler in place, and the one it replaced coming back.
    if (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN && action->sa_handler == SIG_DFL) {
      stop_raised = true;
      raise(SIGINT);
    }
  }
  return next(number, action, previous);
}
