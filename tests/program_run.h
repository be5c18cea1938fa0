// Runs the built program in a folder, as a user would start it there, and collects what it
// printed.
#ifndef REPLACE_BY_LIST_TESTS_PROGRAM_RUN_H_
#define REPLACE_BY_LIST_TESTS_PROGRAM_RUN_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct program_options {
  // What the user types; "\n\n" presses ENTER at both waits.
  std::string standard_input = "\n\n";
  // The whole environment: the program sees nothing else.
  std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
  // Runs as the user nobody, so that access rights count even when the tests run as root.
  bool as_unprivileged_user = false;
  // For a Windows program: an English Windows (code pages 1252 and 437) instead of a Russian
  // one.
  bool english_windows = false;
  // Keeps standard input open instead of closing it after `standard_input`.
  bool keep_standard_input_open = false;
  // Starts the program with these standard streams closed, as some schedulers do.
  bool standard_input_closed = false;
  bool standard_output_closed = false;
  // Limits of the program's own, in bytes (0: none).
  unsigned long long address_space_limit = 0;
  unsigned long long file_size_limit = 0;
  // How many descriptors the program may have open, its standard streams among them, starting
  // with no other open, as from a shell (0: as many as the test's own limit, and whatever the
  // test was started with stays open).
  unsigned long long open_files_limit = 0;
  // A guard against a program that hangs, never a measure of its speed: finish() kills it
  // once it has run this many seconds (0: never).
  int killed_after_seconds = 0;
};

struct program_result {
  int exit_status = -1;        // -1 unless the program exited by itself
  int terminating_signal = 0;  // the signal that ended it, if one did
  // Killed by the guard of killed_after_seconds.
  bool hung = false;
  // The most memory it held at once (its peak resident set); 0 where the system does not say.
  unsigned long long peak_resident_bytes = 0;
  std::string standard_output;
  std::string standard_error;
};

// A started program with pipes on its three standard streams.
class running_program {
 public:
  running_program(const std::vector<std::string>& command, const std::string& folder,
                  const program_options& options);
  ~running_program();
  running_program(const running_program&) = delete;
  running_program& operator=(const running_program&) = delete;

  // Reads standard output until it holds `wanted` or the program closes it, for at most as
  // long as wait_until waits; returns all that was read.
  std::string read_standard_output_until(const std::string& wanted);
  // The same for standard error.
  std::string read_standard_error_until(const std::string& wanted);

  // Types `text` on standard input, which must have been kept open.
  void type(const std::string& text);

  // Whether the program is still running after waiting `milliseconds` for it to end.
  bool still_running_after(int milliseconds);

  // The files that a thread of the program sleeps on, waiting to read them: the descriptor of
  // a read, or those of a poll, named as /proc names them (a path, "pipe:[inode]",
  // "anon_inode:inotify"). Empty while no thread sleeps in such a call, and once the program
  // has ended. A test that waits until the program sleeps so knows it has done all it can do
  // before it is given more. Linux only.
  std::vector<std::string> files_waited_on() const;

  // Whether a thread of the program sleeps reading the pipe of its standard input, which must
  // have been kept open: it has taken all that was typed and waits for more.
  bool waits_for_standard_input() const;

  void kill_now();

  // Sends signal `number` to the program, as a terminal, a logout or a shutdown would.
  void send_signal(int number);

  // Whether signal `number` was sent and has not been taken by the program yet: while the
  // program is blocked in a call, until that call has returned. Linux only.
  bool signal_pending(int number) const;

  // The bytes of memory the program holds now (its resident set); 0 once it has ended. Linux
  // only.
  unsigned long long resident_bytes() const;

  // Whether the program's main thread waits for something to happen (a read of a pipe, a
  // poll), rather than running or reading a disk. Linux only.
  bool waiting_for_an_event() const;

  // Whether the program is stopped by SIGSTOP, as a job control stop would. Linux only.
  bool stopped() const;

  // Closes standard input, collects everything the program still prints and waits for it.
  program_result finish();

 private:
  void note_how_it_ended(int wait_status, const rusage& usage);
  // The letter of the program's state in /proc (R running, S asleep, T stopped...); none once
  // it has ended.
  char state() const;
  // Reads both streams as they come, so that a program that fills the pipe of the one not
  // waited for is not held, until `read` holds `wanted` or `stream` is closed.
  void read_until(const std::string& read, const int& stream, const std::string& wanted);
  // Reads what either stream has, waiting at most `milliseconds` for it (-1: for as long as
  // it takes); false when the streams can no longer be waited for.
  bool read_whatever_comes(int milliseconds);

  pid_t pid_ = -1;
  int killed_after_seconds_ = 0;
  std::chrono::steady_clock::time_point started_;
  bool hung_ = false;
  int exit_status_ = -1;
  int terminating_signal_ = 0;
  unsigned long long peak_resident_bytes_ = 0;
  bool ended_ = false;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string output_read_;
  std::string error_read_;
};

// The program under test, given to the test binary on its command line. With a Wine
// folder (see tests/wine_prefixes.sh) it is a Windows program, run by Wine in the prefix
// of the user who runs it, with the Russian locale and nothing else in its environment.
void set_program_under_test(const std::string& program, const std::string& wine_folder);
bool testing_a_windows_program();
std::vector<std::string> program_command();

// A helper program built beside the Windows program, run by Wine the same way.
std::vector<std::string> windows_helper_command(const std::vector<std::string>& arguments);

program_result run_program(const std::string& folder, const program_options& options = {});

// How many runs of the Windows program so far ended with Wine's own process failing after the
// program had ended: glibc's loader, as Wine's process exits, sometimes finds a library loaded
// meanwhile by another of its threads and stops the process with status 127 and a line on
// standard error. The program's real exit status is lost then, so a test cannot tell from it.
int runs_that_wine_failed_at_their_end();

// Runs another command there, with the program's environment, and waits for it.
program_result run_command(const std::vector<std::string>& command, const std::string& folder);

// Waits until `condition` holds, looking every few milliseconds, for as long as a slow machine
// running the sanitizer build beside Wine may need (a minute); false when it never held.
bool wait_until(const std::function<bool()>& condition);

#endif  // REPLACE_BY_LIST_TESTS_PROGRAM_RUN_H_
