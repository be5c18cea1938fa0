// File calls on POSIX systems: errno says why a call failed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file_system.h"

namespace {

// A call that a signal, a network file system or a debugger interrupted before it did anything
// is made again: it costs nothing, and the user should not be told of it. Only the pass's reads
// take an interruption as the moment to look for a stop (see read_from_file).
template <typename call>
auto again_when_interrupted(const call& make_the_call) {
  for (;;) {
    const auto result = make_the_call();
    if (result != -1 || errno != EINTR) return result;
  }
}

int open_again_when_interrupted(const char* file_name, int flags, mode_t mode = 0) {
  return again_when_interrupted([&] { return open(file_name, flags, mode); });
}

int stat_again_when_interrupted(const char* file_name, struct stat& status) {
  return again_when_interrupted([&] { return stat(file_name, &status); });
}

int fstat_again_when_interrupted(const owned_file& file, struct stat& status) {
  return again_when_interrupted([&] { return fstat(static_cast<int>(file.native()), &status); });
}

}  // namespace

void forget_last_system_failure() {
  errno = 0;
}

system_failure last_system_failure() {
  const int number = errno;
  switch (number) {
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
    case ENXIO:
    case EPIPE:
      return {failure_cause::no_reader, number};
    case EMFILE:
    case ENFILE:
      return {failure_cause::too_many_open_files, number};
  }
  return {failure_cause::other, number};
}

bool owned_file::close() {
  if (native_ == no_file) return true;
  // The descriptor is gone after close() whatever it returns, EINTR included.
  const bool closed = ::close(static_cast<int>(std::exchange(native_, no_file))) == 0;
  return closed || errno == EINTR;
}

owned_file open_file_for_reading(const char* file_name) {
  return owned_file(open_again_when_interrupted(file_name, O_RDONLY | O_CLOEXEC));
}

file_taken_for_writing take_file_for_writing(const char* file_name) {
  // Not blocking: a FIFO that nobody reads would otherwise hold the program before its first
  // word. No O_TRUNC: the lock comes first, and the emptying after the first ENTER.
  owned_file file(open_again_when_interrupted(
      file_name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (!file.is_open()) return {};
  const int descriptor = static_cast<int>(file.native());
  // Only a lock that another holds refuses the run; a file system that cannot lock (NFS
  // without its lock service, some FUSE and SMB mounts: ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL)
  // leaves the run without that protection.
  if (again_when_interrupted([&] { return flock(descriptor, LOCK_EX | LOCK_NB); }) != 0 &&
      errno == EWOULDBLOCK)
    return {owned_file(), true};
  // Writes wait as usual from now on, for a reader that is slow.
  const int flags = again_when_interrupted([&] { return fcntl(descriptor, F_GETFL); });
  if (flags == -1 || again_when_interrupted(
                         [&] { return fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK); }) == -1) {
    const int number = errno;
    file.close();
    errno = number;
    return {};
  }
  return {std::move(file), false};
}

bool empty_file(const owned_file& file) {
  const int descriptor = static_cast<int>(file.native());
  // A FIFO or a device cannot be emptied, and needs not be.
  return again_when_interrupted([&] { return ftruncate(descriptor, 0); }) == 0 || errno == EINVAL;
}

bool cut_file_back_to(const owned_file& file, std::uint64_t size) {
  const int descriptor = static_cast<int>(file.native());
  return again_when_interrupted([&] { return ftruncate(descriptor, static_cast<off_t>(size)); }) ==
         0;
}

owned_file hold_until_the_run_ends(const owned_file& file) {
  // A FIFO holds no result to keep, and its reader sees the end only once every writing
  // descriptor is closed.
  struct stat status;
  if (fstat_again_when_interrupted(file, status) != 0 || !S_ISREG(status.st_mode))
    return owned_file();
  // flock's lock belongs to the open file, which lives on while one descriptor of it does.
  return owned_file(again_when_interrupted(
      [&] { return fcntl(static_cast<int>(file.native()), F_DUPFD_CLOEXEC, 3); }));
}

bool create_file_if_it_does_not_exist(const char* file_name) {
  const int descriptor =
      open_again_when_interrupted(file_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}

bool names_a_folder(const char* file_name) {
  struct stat status;
  return stat_again_when_interrupted(file_name, status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

std::optional<file_identity> identity_of(const struct stat& status) {
  if (status.st_ino == 0) return std::nullopt;
  return file_identity{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<file_identity> identity_of_file(const char* file_name) {
  struct stat status;
  if (stat_again_when_interrupted(file_name, status) != 0) return std::nullopt;
  return identity_of(status);
}

std::optional<file_identity> identity_of_open_file(const owned_file& file) {
  struct stat status;
  if (fstat_again_when_interrupted(file, status) != 0) return std::nullopt;
  return identity_of(status);
}

bool file_is_missing(const char* file_name) {
  struct stat status;
  return stat_again_when_interrupted(file_name, status) != 0 &&
         (errno == ENOENT || errno == ENOTDIR);
}

std::optional<std::uint64_t> size_of_open_file(const owned_file& file) {
  struct stat status;
  if (fstat_again_when_interrupted(file, status) != 0 || !S_ISREG(status.st_mode))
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

long read_from_file_unless_woken(const owned_file& file, char* buffer, std::size_t size,
                                 const owned_file& wake_up) {
  if (wake_up.is_open()) {
    pollfd waits[2] = {{static_cast<int>(file.native()), POLLIN, 0},
                       {static_cast<int>(wake_up.native()), POLLIN, 0}};
    // A regular file is always ready: this returns at once.
    const int ready = poll(waits, 2, -1);
    if (ready < 0 && errno == EINTR) return read_interrupted;
    if (ready > 0 && (waits[1].revents & POLLIN) != 0) return read_interrupted;
  }
  return read_from_file(file, buffer, size);
}

long read_from_the_start(const owned_file& file, char* buffer, std::size_t size) {
  std::size_t count = 0;
  while (count < size) {
    const ssize_t read = pread(static_cast<int>(file.native()), buffer + count, size - count,
                               static_cast<off_t>(count));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return -1;
    if (read == 0) break;
    count += static_cast<std::size_t>(read);
  }
  return static_cast<long>(count);
}

std::size_t write_to_file(const owned_file& file, const char* bytes, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = write(static_cast<int>(file.native()), bytes + written, size - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  return written;
}

std::size_t write_pieces_to_file(const owned_file& file, std::span<const std::string_view> pieces) {
  std::size_t written = 0;
  // The piece the next byte to write is in, and how far into it.
  std::size_t piece = 0;
  std::size_t into = 0;
  for (;;) {
    while (piece < pieces.size() && into == pieces[piece].size()) {
      ++piece;
      into = 0;
    }
    if (piece == pieces.size()) break;
    iovec vectors[64];
    int count = 0;
    for (std::size_t each = piece; each < pieces.size() && count < 64; ++each) {
      const std::size_t skipped = each == piece ? into : 0;
      if (pieces[each].size() == skipped) continue;
      vectors[count++] = {const_cast<char*>(pieces[each].data() + skipped),
                          pieces[each].size() - skipped};
    }
    const ssize_t done = writev(static_cast<int>(file.native()), vectors, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    written += static_cast<std::size_t>(done);
    for (std::size_t left = static_cast<std::size_t>(done); left != 0;) {
      const std::size_t rest = pieces[piece].size() - into;
      if (left < rest) {
        into += left;
        break;
      }
      left -= rest;
      ++piece;
      into = 0;
    }
  }
  return written;
}

void let_failed_writes_fail_instead_of_ending_the_program() {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

void open_the_null_device_on_closed_standard_streams() {
  // open() takes the lowest free descriptor, so going up from 0 fills exactly the gaps.
  for (int descriptor = 0; descriptor <= 2; ++descriptor)
    if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF)
      open_again_when_interrupted("/dev/null", O_RDWR);
}

output_line_ends output_line_ends_of_this_platform() {
  return output_line_ends::as_read;
}
