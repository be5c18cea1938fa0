// File calls on POSIX systems: errno says why a call failed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "file_system.h"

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
  }
  return {failure_cause::other, number};
}

std::FILE* open_file_for_reading(const char* file_name) {
  return std::fopen(file_name, "rb");
}

std::FILE* open_file_for_writing(const char* file_name) {
  return std::fopen(file_name, "wb");
}

void create_file_if_it_does_not_exist(const char* file_name) {
  const int descriptor = open(file_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor >= 0) close(descriptor);
}

bool names_a_folder(const char* file_name) {
  struct stat status;
  return stat(file_name, &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The change time cannot be set by any program, and a rename over the name gives another
// inode: together with the size and the modification time nothing that changes the content
// goes unseen.
file_stamp stamp_of(const struct stat& status) {
  return {{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
          static_cast<std::uint64_t>(status.st_size),
#ifdef __APPLE__
          nanoseconds(status.st_mtimespec),
          nanoseconds(status.st_ctimespec)};
#else
          nanoseconds(status.st_mtim),
          nanoseconds(status.st_ctim)};
#endif  // __APPLE__
}

}  // namespace

std::optional<file_stamp> stamp_of_file(const char* file_name) {
  struct stat status;
  if (stat(file_name, &status) != 0) return std::nullopt;
  return stamp_of(status);
}

std::optional<file_stamp> stamp_of_open_file(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0) return std::nullopt;
  return stamp_of(status);
}

std::int64_t file_clock_now() {
  // Linux takes file times from the coarse clock, which may lag the fine one by a tick.
  timespec now;
#ifdef CLOCK_REALTIME_COARSE
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
#else
  clock_gettime(CLOCK_REALTIME, &now);
#endif  // CLOCK_REALTIME_COARSE
  return nanoseconds(now);
}

std::optional<file_identity> identity_of_file(const char* file_name) {
  struct stat status;
  if (stat(file_name, &status) != 0) return std::nullopt;
  return file_identity{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino)};
}

long read_from_file(std::FILE* file, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(fileno(file), buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool write_to_file(std::FILE* file, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(fileno(file), bytes, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

void open_the_null_device_on_closed_standard_streams() {
  // open() takes the lowest free descriptor, so going up from 0 fills exactly the gaps.
  for (int descriptor = 0; descriptor <= 2; ++descriptor)
    if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
}

output_line_ends output_line_ends_of_this_platform() {
  return output_line_ends::as_read;
}
