// Preloaded into the program by the sweep of failed calls: the Nth call of one kind that the
// program makes from its main on fails with a chosen error, as a disk, a share, a full
// descriptor table or a system out of memory would make it fail; or, to find how many calls a
// clean run makes, each kind's calls are only counted. What the calls are:
//   open      open, openat and creat
//   pipe      pipe and pipe2
//   read      read and pread of a descriptor above the standard streams
//   write     write, writev and pwrite of such a descriptor
//   close     close of such a descriptor (closed all the same, as Linux does)
//   stat      stat, lstat, fstat, fstatat and statfs
//   truncate  ftruncate and truncate
//   fcntl     fcntl of such a descriptor, and flock
//   watch     inotify_init1 and inotify_add_watch
//   thread    pthread_create
//   memory    malloc, calloc, realloc and the aligned allocations (operator new among them)
//   iconv     iconv_open
// The standard streams are the console, not files the program works on: their calls are left
// alone. Calls before main (the loader's, the libraries' own start) are neither failed nor
// counted.
//
// The environment says what to do:
//   FAILING_CALLS_KIND      the kind to fail
//   FAILING_CALLS_AT        which of its calls fails, from 1
//   FAILING_CALLS_FROM_ON   when set, that call and every later one of the kind fail
//   FAILING_CALLS_EVERY_OTHER  when set, that call and every second one after it fail: each
//                           call made again after its failure then succeeds
//   FAILING_CALLS_ERROR     the error number they fail with
//   FAILING_CALLS_AT_LEAST  for memory: only allocations of at least this many bytes count
//   FAILING_CALLS_COUNTS    a file that gets, as the program exits, a line "KIND COUNT" for
//                           every kind, and the address space the program took as its main
//                           began and at most ("address_space_at_main BYTES",
//                           "address_space_peak BYTES")
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

enum kind {
  open_,
  pipe_,
  read_,
  write_,
  close_,
  stat_,
  truncate_,
  fcntl_,
  watch_,
  thread_,
  memory_,
  iconv_,
  kinds
};
constexpr const char* kind_names[kinds] = {"open",  "pipe",   "read",     "write",
                                           "close", "stat",   "truncate", "fcntl",
                                           "watch", "thread", "memory",   "iconv"};

std::atomic<bool> armed{false};
std::atomic<long> calls[kinds];
// Read once, before main: getenv is not called from within an allocation.
int failing_kind = -1;
long failing_at = 0;
bool failing_from_on = false;
bool failing_every_other = false;
int failing_error = EIO;
std::size_t least_size = 0;
const char* counts_file = nullptr;

// Counts a call of `what` and says whether it is to fail; sets errno when it is.
bool fails(kind what) {
  if (!armed.load(std::memory_order_relaxed)) return false;
  const long call = calls[what].fetch_add(1, std::memory_order_relaxed) + 1;
  if (what != failing_kind) return false;
  const bool failing = call == failing_at || (failing_from_on && call > failing_at) ||
                       (failing_every_other && call > failing_at && (call - failing_at) % 2 == 0);
  if (!failing) return false;
  errno = failing_error;
  return true;
}

bool allocation_fails(std::size_t size) {
  if (size < least_size) return false;
  return fails(memory_);
}

bool a_file_of_the_program(int descriptor) {
  return descriptor > 2;
}

// The call that this one stands in front of, looked up once for each place it is called from.
#define REAL(name, ...)                                                             \
  ([] {                                                                             \
    static const auto next = reinterpret_cast<__VA_ARGS__>(dlsym(RTLD_NEXT, name)); \
    return next;                                                                    \
  }())

// What /proc tells of this process's address space under `name` ("VmSize", "VmPeak"), in bytes.
unsigned long long address_space(const char* name) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  unsigned long long kilobytes = 0;
  char line[256];
  const std::size_t length = std::strlen(name);
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, name, length) == 0 && line[length] == ':')
      kilobytes = std::strtoull(line + length + 1, nullptr, 10);
  std::fclose(status);
  return kilobytes * 1024;
}

unsigned long long address_space_at_main = 0;

void write_the_counts() {
  if (counts_file == nullptr) return;
  armed.store(false);
  std::FILE* file = std::fopen(counts_file, "w");
  if (file == nullptr) return;
  for (int each = 0; each < kinds; ++each)
    std::fprintf(file, "%s %ld\n", kind_names[each], calls[each].load());
  std::fprintf(file, "address_space_at_main %llu\naddress_space_peak %llu\n", address_space_at_main,
               address_space("VmPeak"));
  std::fclose(file);
}

using main_function = int (*)(int, char**, char**);
main_function program_main = nullptr;

int counted_main(int argc, char** argv, char** environment) {
  if (counts_file != nullptr) {
    address_space_at_main = address_space("VmSize");
    std::atexit(write_the_counts);
  }
  armed.store(true);
  return program_main(argc, argv, environment);
}

}  // namespace

extern "C" {

int __libc_start_main(main_function main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*loader_fini)(), void* stack_end) {
  if (const char* name = std::getenv("FAILING_CALLS_KIND"))
    for (int each = 0; each < kinds; ++each)
      if (std::strcmp(name, kind_names[each]) == 0) failing_kind = each;
  if (const char* at = std::getenv("FAILING_CALLS_AT")) failing_at = std::atol(at);
  failing_from_on = std::getenv("FAILING_CALLS_FROM_ON") != nullptr;
  failing_every_other = std::getenv("FAILING_CALLS_EVERY_OTHER") != nullptr;
  if (const char* error = std::getenv("FAILING_CALLS_ERROR")) failing_error = std::atoi(error);
  if (const char* size = std::getenv("FAILING_CALLS_AT_LEAST"))
    least_size = std::strtoul(size, nullptr, 10);
  counts_file = std::getenv("FAILING_CALLS_COUNTS");
  program_main = main;
  using start_function =
      int (*)(main_function, int, char**, void (*)(), void (*)(), void (*)(), void*);
  return REAL("__libc_start_main", start_function)(counted_main, argc, argv, init, fini,
                                                   loader_fini, stack_end);
}

void* malloc(std::size_t size) {
  return allocation_fails(size) ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  return allocation_fails(count * size) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
  if (size != 0 && allocation_fails(size)) return nullptr;
  return __libc_realloc(memory, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return allocation_fails(size) ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
  if (allocation_fails(size)) return ENOMEM;
  void* allocated = __libc_memalign(alignment, size);
  if (allocated == nullptr) return ENOMEM;
  *memory = allocated;
  return 0;
}

namespace {

mode_t mode_of(int flags, va_list& arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  if (fails(open_)) return -1;
  return REAL("open", int (*)(const char*, int, ...))(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  if (fails(open_)) return -1;
  return REAL("open64", int (*)(const char*, int, ...))(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  if (fails(open_)) return -1;
  return REAL("openat", int (*)(int, const char*, int, ...))(folder, path, flags, mode);
}

int __open_2(const char* path, int flags) {
  if (fails(open_)) return -1;
  return REAL("__open_2", int (*)(const char*, int))(path, flags);
}

int creat(const char* path, mode_t mode) {
  if (fails(open_)) return -1;
  return REAL("creat", int (*)(const char*, mode_t))(path, mode);
}

int pipe(int ends[2]) {
  if (fails(pipe_)) return -1;
  return REAL("pipe", int (*)(int*))(ends);
}

int pipe2(int ends[2], int flags) {
  if (fails(pipe_)) return -1;
  return REAL("pipe2", int (*)(int*, int))(ends, flags);
}

ssize_t read(int descriptor, void* buffer, std::size_t size) {
  if (a_file_of_the_program(descriptor) && fails(read_)) return -1;
  return REAL("read", ssize_t(*)(int, void*, std::size_t))(descriptor, buffer, size);
}

ssize_t pread(int descriptor, void* buffer, std::size_t size, off_t offset) {
  if (a_file_of_the_program(descriptor) && fails(read_)) return -1;
  return REAL("pread", ssize_t(*)(int, void*, std::size_t, off_t))(descriptor, buffer, size,
                                                                   offset);
}

ssize_t write(int descriptor, const void* bytes, std::size_t size) {
  if (a_file_of_the_program(descriptor) && fails(write_)) return -1;
  return REAL("write", ssize_t(*)(int, const void*, std::size_t))(descriptor, bytes, size);
}

ssize_t writev(int descriptor, const iovec* vectors, int count) {
  if (a_file_of_the_program(descriptor) && fails(write_)) return -1;
  return REAL("writev", ssize_t(*)(int, const iovec*, int))(descriptor, vectors, count);
}

ssize_t pwrite(int descriptor, const void* bytes, std::size_t size, off_t offset) {
  if (a_file_of_the_program(descriptor) && fails(write_)) return -1;
  return REAL("pwrite", ssize_t(*)(int, const void*, std::size_t, off_t))(descriptor, bytes, size,
                                                                          offset);
}

int close(int descriptor) {
  const bool failing = a_file_of_the_program(descriptor) && fails(close_);
  const int error = errno;
  const int closed = REAL("close", int (*)(int))(descriptor);
  if (!failing) return closed;
  errno = error;
  return -1;
}

int stat(const char* path, struct stat* status) {
  if (fails(stat_)) return -1;
  return REAL("stat", int (*)(const char*, struct stat*))(path, status);
}

int stat64(const char* path, struct stat64* status) {
  if (fails(stat_)) return -1;
  return REAL("stat64", int (*)(const char*, struct stat64*))(path, status);
}

int lstat(const char* path, struct stat* status) {
  if (fails(stat_)) return -1;
  return REAL("lstat", int (*)(const char*, struct stat*))(path, status);
}

int lstat64(const char* path, struct stat64* status) {
  if (fails(stat_)) return -1;
  return REAL("lstat64", int (*)(const char*, struct stat64*))(path, status);
}

int fstat(int descriptor, struct stat* status) {
  if (fails(stat_)) return -1;
  return REAL("fstat", int (*)(int, struct stat*))(descriptor, status);
}

int fstat64(int descriptor, struct stat64* status) {
  if (fails(stat_)) return -1;
  return REAL("fstat64", int (*)(int, struct stat64*))(descriptor, status);
}

int fstatat(int folder, const char* path, struct stat* status, int flags) {
  if (fails(stat_)) return -1;
  return REAL("fstatat", int (*)(int, const char*, struct stat*, int))(folder, path, status, flags);
}

int fstatat64(int folder, const char* path, struct stat64* status, int flags) {
  if (fails(stat_)) return -1;
  return REAL("fstatat64", int (*)(int, const char*, struct stat64*, int))(folder, path, status,
                                                                           flags);
}

int statfs(const char* path, struct statfs* status) {
  if (fails(stat_)) return -1;
  return REAL("statfs", int (*)(const char*, struct statfs*))(path, status);
}

int ftruncate(int descriptor, off_t length) {
  if (fails(truncate_)) return -1;
  return REAL("ftruncate", int (*)(int, off_t))(descriptor, length);
}

int ftruncate64(int descriptor, off_t length) {
  if (fails(truncate_)) return -1;
  return REAL("ftruncate64", int (*)(int, off_t))(descriptor, length);
}

int truncate(const char* path, off_t length) {
  if (fails(truncate_)) return -1;
  return REAL("truncate", int (*)(const char*, off_t))(path, length);
}

int fcntl(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (a_file_of_the_program(descriptor) && fails(fcntl_)) return -1;
  return REAL("fcntl", int (*)(int, int, ...))(descriptor, command, argument);
}

int fcntl64(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (a_file_of_the_program(descriptor) && fails(fcntl_)) return -1;
  return REAL("fcntl64", int (*)(int, int, ...))(descriptor, command, argument);
}

int flock(int descriptor, int operation) {
  if (fails(fcntl_)) return -1;
  return REAL("flock", int (*)(int, int))(descriptor, operation);
}

int inotify_init1(int flags) {
  if (fails(watch_)) return -1;
  return REAL("inotify_init1", int (*)(int))(flags);
}

int inotify_add_watch(int descriptor, const char* path, std::uint32_t events) {
  if (fails(watch_)) return -1;
  return REAL("inotify_add_watch", int (*)(int, const char*, std::uint32_t))(descriptor, path,
                                                                             events);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                   void* argument) {
  if (fails(thread_)) return errno;
  using create_function = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  return REAL("pthread_create", create_function)(thread, attributes, run, argument);
}

iconv_t iconv_open(const char* to, const char* from) {
  if (fails(iconv_)) return reinterpret_cast<iconv_t>(-1);
  return REAL("iconv_open", iconv_t(*)(const char*, const char*))(to, from);
}

}  // extern "C"
