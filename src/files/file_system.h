// The few file calls the working files need, each done the way its platform does it best,
// with the platform's errors turned into causes the user can act on.
#ifndef REPLACE_BY_LIST_FILE_SYSTEM_H_
#define REPLACE_BY_LIST_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "line_ends.h"
#include "working_file_failure.h"

struct system_failure {
  failure_cause cause;
  long number;
};

// Clears what the last failed call left behind, so that a call that fails without saying
// why is not blamed on an earlier one.
void forget_last_system_failure();

// Why the last file call failed: errno on POSIX systems, the system's own error on Windows.
// An input/output error when nothing was recorded.
system_failure last_system_failure();

// An open file, owned: a descriptor on POSIX systems, a HANDLE on Windows. Every read and
// write goes straight to the system through the calls below, so there is no buffer of a C
// runtime that a stray stdio call could put out of step.
class owned_file {
 public:
  // What the platform itself returns for "no file": -1, as a descriptor and as a HANDLE.
  static constexpr std::intptr_t no_file = -1;

  owned_file() = default;
  explicit owned_file(std::intptr_t native) : native_(native) {}
  ~owned_file() { close(); }
  owned_file(owned_file&& other) noexcept : native_(std::exchange(other.native_, no_file)) {}
  owned_file& operator=(owned_file&& other) noexcept {
    if (this != &other) {
      close();
      native_ = std::exchange(other.native_, no_file);
    }
    return *this;
  }

  bool is_open() const { return native_ != no_file; }
  std::intptr_t native() const { return native_; }

  // False when the system reports a failure on closing (last_system_failure says which).
  bool close();

 private:
  std::intptr_t native_ = no_file;
};

// Opens an existing file for reading, in binary mode: line ends are the program's business,
// the same way on every platform. On Windows other programs may go on reading, writing,
// renaming and deleting it meanwhile, so that an editor can save over it. Not open on a
// failure.
owned_file open_file_for_reading(const char* file_name);

// A file taken for writing by this run alone, or why not.
struct file_taken_for_writing {
  owned_file file;
  // Not taken because another copy of this program in the same folder holds it (POSIX: the
  // lock on it; Windows: the mark on the folder that only this program makes); otherwise
  // last_system_failure says why.
  bool held_by_another_copy = false;
};

// Opens a file for writing in binary mode, creating it when missing, and takes it for this
// run alone, without emptying anything yet: another copy started in the same folder can
// neither write it nor empty it. POSIX: an exclusive lock; on a file system that cannot
// lock (NFS without its lock service, some network mounts) the file is used without one.
// Windows: no write or delete sharing, and a mark on the folder for the life of the process.
// The open never waits: a FIFO without a reader fails at once (cause `no_reader`).
file_taken_for_writing take_file_for_writing(const char* file_name);

// Empties a file taken for writing; a FIFO or a device needs not be emptied.
bool empty_file(const owned_file& file);

// Cuts a file back to its first `size` bytes, where the system allows it (not a FIFO).
bool cut_file_back_to(const owned_file& file, std::uint64_t size);

// Keeps a file taken for writing held once `file` is closed, until this handle is closed in
// turn: POSIX: a second descriptor of the same open file, which keeps its lock (none for a
// FIFO, whose reader must see its end). Windows: nothing is needed, the mark on the folder
// stays for the life of the process, and other programs may save over the finished result.
owned_file hold_until_the_run_ends(const owned_file& file);

// Creates an empty file unless something of that name exists; the test and the creation
// are one step, so an existing file is never opened for writing and never emptied. True when
// the file was made by this call.
bool create_file_if_it_does_not_exist(const char* file_name);

bool names_a_folder(const char* file_name);

// What tells one file from another, whatever names lead to it: device and inode, or on
// Windows the volume's serial number and the file's index.
struct file_identity {
  std::uint64_t volume;
  std::uint64_t index;
  bool operator==(const file_identity&) const = default;
};

// Empty when there is no file of that name, when it cannot be looked at, or when the system
// gives no identity (an index of 0, as some network shares do): then nothing is judged by it.
std::optional<file_identity> identity_of_file(const char* file_name);
std::optional<file_identity> identity_of_open_file(const owned_file& file);

// True only when the system says there is no file of that name.
bool file_is_missing(const char* file_name);

// The size of an open file; empty when it has none (a pipe) or cannot be looked at.
std::optional<std::uint64_t> size_of_open_file(const owned_file& file);

// What read_from_file returns when a signal came while it waited and nothing was read.
inline constexpr long read_interrupted = -2;

// Reads what is there, up to `size` bytes, waiting only when nothing is: a line that came
// through a pipe is processed at once. Returns the count, 0 at the end of the file, -1 on
// a failure (see last_system_failure), or read_interrupted.
long read_from_file(const owned_file& file, char* buffer, std::size_t size);

// The same, but a wait for the file ends as soon as `wake_up` (when open) has something to
// read, even when that came just before the wait began: read_interrupted then. A signal
// handler that writes to `wake_up` can thus never be missed by a read that waits on a pipe.
long read_from_file_unless_woken(const owned_file& file, char* buffer, std::size_t size,
                                 const owned_file& wake_up);

// Reads up to `size` bytes from the start of a file that has a size (see size_of_open_file),
// leaving its position where it was, so that a look at how a file begins takes nothing from
// what its reader reads next. Returns the count, or -1 on a failure.
long read_from_the_start(const owned_file& file, char* buffer, std::size_t size);

// Writes all of `size` bytes, past any buffer: they are on their way to the disk when this
// returns, signals or not. Returns how many were written: fewer than `size` on a failure
// (see last_system_failure).
std::size_t write_to_file(const owned_file& file, const char* bytes, std::size_t size);

// The same for `pieces`, one after the other, with as few calls as the system allows: one
// for many pieces where it gathers them (writev), or one for all of them copied together.
// Returns how many bytes were written in all.
std::size_t write_pieces_to_file(const owned_file& file, std::span<const std::string_view> pieces);

// A program started with one of its standard streams closed would otherwise find the first
// file it opens on that descriptor: the text read by a wait for ENTER, or the messages
// written into output.txt. Each closed one is opened on the null device instead.
void open_the_null_device_on_closed_standard_streams();

// A write past a file size limit, or to a FIFO whose reader has gone, would end a POSIX
// program in the middle of a line, without a word: it fails instead, and is told. Set once, as
// the run begins.
void let_failed_writes_fail_instead_of_ending_the_program();

// How text files on this platform end their lines: on Windows every line with CR LF,
// elsewhere each as it ended in the file read.
output_line_ends output_line_ends_of_this_platform();

#endif  // REPLACE_BY_LIST_FILE_SYSTEM_H_
