// File calls on POSIX systems: errno says why a call failed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file_system.h"

// Makes the program's file operations out of POSIX calls on descriptors held by owned_file. A
// failed call leaves its reason in errno, and last_system_failure() turns that into a cause, so it
// has to be asked before another call overwrites errno. Opening for writing also takes a lock,
// which lasts as long as the descriptor stays open. Files are compared by device and inode,
// whether reached by name or by descriptor.
void forget_last_system_failure() {
  errno = 0;
}

system_failure last_system_failure() {
  const int number = errno;
  switch (number) {
    // An errno of 0 is reported with the number EIO, so a failure never carries the number 0.
    case 0:
    case EIO:
      return {failure_cause::input_output, EIO};
    case ENOENT:
      return {failure_cause::no_such_file, number};
    case EACCES:
    case EPERM:
      return {failure_cause::no_access, number};
    case EISDIR:
      return {failure_cause::a_folder, number};
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif  // EDQUOT
      return {failure_cause::no_space, number};
    case EROFS:
      return {failure_cause::read_only_disk, number};
    case EBUSY:
    case ETXTBSY:
      return {failure_cause::busy, number};
    case EFBIG:
      return {failure_cause::too_large, number};
    case ENOMEM:
      return {failure_cause::out_of_memory, number};
  }
  return {failure_cause::other, number};
}

bool owned_file::close() {
  // Closing twice is harmless: the first call leaves no_file behind, so a descriptor number reused
  // since then is not closed by mistake.
  if (native_ == no_file) return true;
  // The descriptor is gone after close() whatever it returns, EINTR included.
  const bool closed = ::close(static_cast<int>(std::exchange(native_, no_file))) == 0;
  return closed || errno == EINTR;
}

owned_file open_file_for_reading(const char* file_name) {
  return owned_file(open(file_name, O_RDONLY | O_CLOEXEC));
}

owned_file open_file_for_writing(const char* file_name) {
  // O_TRUNC is left out on purpose: it would empty a file that another run holds before the lock
  // could refuse it.
  owned_file file(open(file_name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!file.is_open()) return file;
  const int descriptor = static_cast<int>(file.native());
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another holder has the lock; as EBUSY it is reported as busy instead of
    // other. The number is kept aside because close() may change errno.
    const int number = errno == EWOULDBLOCK ? EBUSY : errno;
    file.close();
    errno = number;
    return owned_file();
  }
  // A FIFO or a device cannot be emptied, and needs not be.
  if (ftruncate(descriptor, 0) != 0 && errno != EINVAL) {
    const int number = errno;
    file.close();
    errno = number;
    return owned_file();
  }
  return file;
}

void create_file_if_it_does_not_exist(const char* file_name) {
  // With O_EXCL an existing file makes open() fail, and that failure is ignored.
  const int descriptor = open(file_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor >= 0) close(descriptor);
}

bool names_a_folder(const char* file_name) {
  struct stat status;
  return stat(file_name, &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

file_identity identity_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<file_identity> identity_of_file(const char* file_name) {
  struct stat status;
  if (stat(file_name, &status) != 0) return std::nullopt;
  return identity_of(status);
}

// Asks the descriptor, not a name, so the answer stays the same after the file is renamed or
// replaced.
std::optional<file_identity> identity_of_open_file(const owned_file& file) {
  struct stat status;
  if (fstat(static_cast<int>(file.native()), &status) != 0) return std::nullopt;
  return identity_of(status);
}

std::optional<std::uint64_t> size_of_open_file(const owned_file& file) {
  struct stat status;
  if (fstat(static_cast<int>(file.native()), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

long read_from_file(const owned_file& file, char* buffer, std::size_t size) {
  const ssize_t count = read(static_cast<int>(file.native()), buffer, size);
  // Signals the program does not handle restart the call; one it handles is a request to
  // stop, which the caller looks at.
  if (count < 0 && errno == EINTR) return read_interrupted;
  return count;
}

bool write_to_file(const owned_file& file, const char* bytes, std::size_t size) {
  while (size > 0) {
    // A write may take only part: if 4 of 10 bytes go out, the next turn sends the remaining 6
    // from bytes + 4.
    const ssize_t count = write(static_cast<int>(file.native()), bytes, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

// With 0 and 2 closed, the first open() gets 0, 1 is skipped and the second gets 2.
void open_the_null_device_on_closed_standard_streams() {
  // open() takes the lowest free descriptor, so going up from 0 fills exactly the gaps.
  for (int descriptor = 0; descriptor <= 2; ++descriptor)
    if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
}

output_line_ends output_line_ends_of_this_platform() {
  return output_line_ends::as_read;
}
