// The few file calls the working files need, each done the way its platform does it best,
// with the platform's errors turned into causes the user can act on.
#ifndef REPLACE_BY_LIST_FILE_SYSTEM_H_
#define REPLACE_BY_LIST_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "line_reader.h"
#include "working_file_failure.h"

struct system_failure {
  failure_cause cause;
  long number;
};

// Clears what the last failed call left behind, so that a call that fails without saying
// why is not blamed on an earlier one.
void forget_last_system_failure();

// Why the last file call failed: errno on POSIX systems; on Windows the system's own error
// where there is one, since the C runtime folds several of them (a file held open by another
// program among them) into "no access". An input/output error when nothing was recorded.
system_failure last_system_failure();

// Opens an existing file for reading, in binary mode: line ends are the program's business,
// the same way on every platform. On Windows other programs may go on reading, writing,
// renaming and deleting it meanwhile, so that an editor can save over it.
std::FILE* open_file_for_reading(const char* file_name);

// Creates a file, or empties an existing one, and opens it for writing in binary mode.
std::FILE* open_file_for_writing(const char* file_name);

// Creates an empty file unless something of that name exists; the test and the creation
// are one step, so an existing file is never opened for writing and never emptied.
void create_file_if_it_does_not_exist(const char* file_name);

bool names_a_folder(const char* file_name);

// What tells one file from another, whatever names lead to it: device and inode, or on
// Windows the volume's serial number and the file's index.
struct file_identity {
  std::uint64_t volume;
  std::uint64_t index;
  bool operator==(const file_identity&) const = default;
};

// Empty when there is no file of that name (or it cannot be looked at).
std::optional<file_identity> identity_of_file(const char* file_name);

// What changes with a file's content, or with the file a name leads to, without opening it:
// identity, size, and times in the platform's own units. See the POSIX and Windows halves for
// what each platform can offer.
struct file_stamp {
  file_identity identity;
  std::uint64_t size;
  std::int64_t modified;
  std::int64_t changed;
  bool operator==(const file_stamp&) const = default;
};

// The stamp of the file of that name, empty when there is none (or it cannot be looked at),
// and of a file that is open.
std::optional<file_stamp> stamp_of_file(const char* file_name);
std::optional<file_stamp> stamp_of_open_file(std::FILE* file);

// The time of the clock that file times come from, in the stamps' units: a file changed from
// now on gets a time no older than this.
std::int64_t file_clock_now();

// Reads what is there, up to `size` bytes, waiting only when nothing is: a line that came
// through a pipe is processed at once. Returns the count, 0 at the end of the file, -1 on
// a failure (see last_system_failure).
long read_from_file(std::FILE* file, char* buffer, std::size_t size);

// Writes all of `size` bytes at once, past any buffer of the C runtime: every output line
// is on its way to the disk when this returns. False on a failure (see last_system_failure).
bool write_to_file(std::FILE* file, const char* bytes, std::size_t size);

// A program started with one of its standard streams closed would otherwise find the first
// file it opens on that descriptor: the text read by a wait for ENTER, or the messages
// written into output.txt. Each closed one is opened on the null device instead.
void open_the_null_device_on_closed_standard_streams();

// How text files on this platform end their lines: on Windows every line with CR LF,
// elsewhere each as it ended in the file read.
output_line_ends output_line_ends_of_this_platform();

#endif  // REPLACE_BY_LIST_FILE_SYSTEM_H_
