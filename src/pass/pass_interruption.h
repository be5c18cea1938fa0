// Ctrl+C, a closed terminal or console window, a logoff or a shutdown in the middle of the
// pass: caught for its length, so that every line already rewritten reaches output.txt
// before the program ends as it would have ended.
#ifndef REPLACE_BY_LIST_PASS_INTERRUPTION_H_
#define REPLACE_BY_LIST_PASS_INTERRUPTION_H_

#include "file_system.h"

// POSIX: SIGINT, SIGTERM and SIGHUP (one that the program was started ignoring stays
// ignored). Windows: every console control event. Only one object at a time; the two waits
// for ENTER, outside its life, keep the platform's own handling.
class pass_interruption {
 public:
  pass_interruption();
  ~pass_interruption();
  pass_interruption(const pass_interruption&) = delete;
  pass_interruption& operator=(const pass_interruption&) = delete;

  // Whether a signal or an event asked the program to stop.
  bool requested() const;

  // POSIX: gives the signals back to their own handling, as the destructor does: one that
  // comes from then on ends the program at once, and requested() still tells of one that came
  // before. Called as the pass ends, before the last look at requested(), so that no stop can
  // come between that look and the handlers' going, to be noted and never acted on. Windows:
  // nothing, as a handler holds its event until the object ends, and then ends the program.
  void stop_catching();

  // Has something to read from the moment a stop is requested, so that a read that waits on
  // a pipe can wait on it too and never miss a signal that came just before the wait began
  // (POSIX: a pipe the handler writes to). Not open where reads do not wait (Windows).
  const owned_file& wake_up() const { return wake_up_; }

  // Ends the program as what was caught would have ended it: on POSIX by the signal's
  // default action (an exit status of 128 + its number to a shell), on Windows by the
  // system's own handling of the event.
  [[noreturn]] void end_the_program_as_requested();

 private:
  owned_file wake_up_;
  owned_file wake_up_writer_;
};

#endif  // REPLACE_BY_LIST_PASS_INTERRUPTION_H_
