// A terminal on POSIX systems: a descriptor isatty says yes to, whose typed-ahead input
// tcflush throws away.
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "terminal.h"

bool standard_output_is_a_terminal() {
  return isatty(STDOUT_FILENO) == 1;
}

void discard_what_was_typed_ahead() {
  if (isatty(STDIN_FILENO) != 1) return;
  while (tcflush(STDIN_FILENO, TCIFLUSH) != 0 && errno == EINTR) {
  }
}
