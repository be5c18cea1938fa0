// What the end-to-end tests share: the bytes the program shows and writes on the platform of the
// program under test, output.txt and input.txt as FIFOs the test feeds or reads, a watch on a
// folder's files, and file systems of another kind mounted for a test.
#ifndef REPLACE_BY_LIST_TESTS_END_TO_END_HELPERS_H_
#define REPLACE_BY_LIST_TESTS_END_TO_END_HELPERS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console_text.h"
#include "program_run.h"
#include "temporary_folder.h"
#include "text_conversion.h"

inline std::string windows_1251(const std::string& utf8) {
  return windows_1251_of(utf8);
}

// Every lone line feed made CR LF, as the Windows C runtime writes text.
std::string with_carriage_returns(const std::string& text);

// The bytes a console receives for `utf8_text`: UTF-8 on Linux under the tests' C.UTF-8
// locale, code page 866 with CR LF line ends on a Russian Windows.
std::string on_console(const std::string& utf8_text);

// What the Windows program writes to a redirected stream on a Russian Windows: code page 866
// with CR LF, the characters that 866 lacks written as their plain equivalents, the program's
// own and not the system's best fit, so that a log reads the same on every Windows.
std::string on_console_as_written(const std::string& utf8_text);

// output.txt as written on this platform: on Windows every line ends with CR LF.
std::string as_written(const std::string& text);

inline const std::string whole_dialogue = instructions_on_screen + completion_on_screen;

// The error message of a failure as standard error shows it: «Ошибка», `what` up to the end of
// its cause, what to do about it, and that ENTER closes the program.
std::string error_on_screen(const std::string& what);

// The warnings of a run as standard error shows them, after the instructions.
std::string warnings_on_screen(const std::vector<std::string>& warnings);
std::string list_warning(int line, const std::string& text);
std::string pair_unapplied(const std::string& search, const std::string& replacement,
                           const std::string& times);
std::string search_text_unapplied(const std::string& search, const std::string& times);

// Makes output.txt a FIFO and opens its reading end at once, before the program starts, as a
// program that reads the result would be there: the program takes output.txt without waiting,
// so a reader that comes later may come too late. A read before the program has opened its end
// would find no writer and so the end: the program opens it before its first message, which
// the test waits for (program_took_output_txt).
int output_txt_as_a_fifo_read_by_the_test(const temporary_folder& folder);
bool program_took_output_txt(running_program& program);

// Writes all of `bytes` to a pipe or a file, failing the test if a write fails.
void write_all(int descriptor, const std::string& bytes);

// Reads what the pipe holds until `enough` says so or the writer closes its end, for as long
// as wait_until waits; false when neither came.
bool read_pipe_until(int descriptor, std::string& into, const std::function<bool()>& enough);
bool read_pipe_until_closed(int descriptor, std::string& into);
int bytes_waiting_in_pipe(int descriptor);

// Tells what happens to the files of a folder, by inotify: with IN_OPEN every opening (Wine
// opens a file on the system it runs on before it applies Windows' sharing rules, so a look
// that a holder refuses is seen too); with IN_CLOSE_NOWRITE every reading that ends, which the
// test's own writes never are. A test is woken by it rather than polling.
class folder_events_watch {
 public:
  folder_events_watch(const std::string& folder, std::uint32_t events);
  ~folder_events_watch();
  folder_events_watch(const folder_events_watch&) = delete;
  folder_events_watch& operator=(const folder_events_watch&) = delete;

  // Whether it happened to `name` since the last call; forgets all the rest.
  bool happened_to_since_last_asked(const std::string& name);

  // Blocks until it happens to `name` after the last call (or a minute has passed).
  bool wait_for(const std::string& name);

  // Blocks until it has happened to `name` `times` times after the last call, or a minute has
  // passed. The system merges an event into the same one still unread, so this may count
  // fewer than happened, never more.
  bool wait_for(const std::string& name, int times);

 private:
  int descriptor_;
};

// A file system of another kind, mounted for a test (as root only): a small ext2 file system
// in a loop-mounted image, whose inodes of 128 bytes keep file times in whole seconds, so that
// several saves of the same size within one second leave the list with the same times; or a
// tmpfs of a size small enough to fill.
class mounted_file_system {
 public:
  enum class kind { ext2_image_with_times_in_seconds, small_tmpfs };

  explicit mounted_file_system(kind what);
  // Unmounts before the folder that holds the image and the mount point goes.
  ~mounted_file_system();
  mounted_file_system(const mounted_file_system&) = delete;
  mounted_file_system& operator=(const mounted_file_system&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  const std::string& mount_point() const { return mount_point_; }

 private:
  temporary_folder holder_;
  std::string mount_point_;
  bool mounted_ = false;
  std::string why_not_;
};

#endif  // REPLACE_BY_LIST_TESTS_END_TO_END_HELPERS_H_
