#include <pthread.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif  // __GLIBC__
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "file_system.h"
#include "processor_quota.h"
#include "second_thread.h"

struct second_thread::platform {
  pthread_t thread;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  // One for each side: the thread's, the caller's.
  pthread_cond_t woken[2] = {PTHREAD_COND_INITIALIZER, PTHREAD_COND_INITIALIZER};

  static void* run(void* owner) {
    static_cast<second_thread*>(owner)->work_as_given();
    return nullptr;
  }
};

namespace {

// The whole text of a small file of the kernel's; none where there is no such file.
std::optional<std::string> text_of_a_small_file(const char* path) {
  const owned_file file = open_file_for_reading(path);
  if (!file.is_open()) return std::nullopt;
  std::string text;
  char bytes[4096];
  for (;;) {
    const long count = read_from_file(file, bytes, sizeof bytes);
    if (count == read_interrupted) continue;
    if (count <= 0 || text.size() > 65536) break;
    text.append(bytes, static_cast<std::size_t>(count));
  }
  return text;
}

// The fewest processors that the quotas on the process's group and its ancestors give it, or
// none where no quota is set (or the system has no such groups: every other POSIX system).
std::optional<std::size_t> processors_the_quotas_allow() {
  try {
    const std::optional<std::string> groups = text_of_a_small_file("/proc/self/cgroup");
    if (!groups) return std::nullopt;
    const std::optional<std::string> group = unified_control_group_in(*groups);
    if (!group) return std::nullopt;
    std::optional<std::size_t> fewest;
    for (const std::string& file : cpu_max_files_of(*group)) {
      const std::optional<std::string> cpu_max = text_of_a_small_file(file.c_str());
      const std::optional<std::size_t> allowed =
          cpu_max ? processors_a_cpu_max_allows(*cpu_max) : std::nullopt;
      if (allowed) fewest = std::min(*allowed, fewest.value_or(*allowed));
    }
    return fewest;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::size_t processors_the_affinity_allows() {
#ifdef CPU_COUNT
  // The processors the process may run on, which taskset, a container's cpuset or a
  // scheduler may make fewer than the machine's: a second thread on the same one only slows
  // the pass.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
#endif  // CPU_COUNT
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 1 ? static_cast<std::size_t>(online) : 1;
}

}  // namespace

std::size_t processors_for_this_process() {
  const std::size_t processors = processors_the_affinity_allows();
  if (processors < 2) return processors;
  // A container given one and a half processors' time on a machine of many: a second thread
  // would wait for its share while the first one waits for it.
  return std::min(processors, processors_the_quotas_allow().value_or(processors));
}

void second_thread::start_the_thread() noexcept {
#ifdef __GLIBC__
  // The C library would give each thread that allocates a heap of its own, each taking 64 MB
  // of address space, which a limit on it counts; the workers allocate little once warmed up,
  // so they share the one heap.
  mallopt(M_ARENA_MAX, 1);
#endif  // __GLIBC__
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  // The work keeps its data on the heap; a small stack keeps small the address space that a
  // limit on it (RLIMIT_AS) counts.
  pthread_attr_setstacksize(&attributes, std::size_t{1} << 20);
  // In place before the thread starts, which may sleep at once.
  platform_ = new (std::nothrow) platform;
  // Every signal blocked on the thread, which inherits the mask it is started with: a
  // signal's handler then always runs on the program's own thread, never in the middle of
  // the work, and a read that waits there is the one a signal ends.
  sigset_t all, previous;
  sigfillset(&all);
  const bool masked = pthread_sigmask(SIG_SETMASK, &all, &previous) == 0;
  if (platform_ && pthread_create(&platform_->thread, &attributes, &platform::run, this) != 0) {
    delete platform_;
    platform_ = nullptr;
  }
  if (masked) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
}

void second_thread::sleep_while(int from, bool on_the_thread) noexcept {
  pthread_mutex_lock(&platform_->mutex);
  while (state_.load(std::memory_order_acquire) == from)
    pthread_cond_wait(&platform_->woken[on_the_thread ? 0 : 1], &platform_->mutex);
  pthread_mutex_unlock(&platform_->mutex);
}

void second_thread::wake(bool the_thread) noexcept {
  // Taken after the change of state, the lock keeps the wake-up from falling between a
  // sleeper's look and its sleep.
  pthread_mutex_lock(&platform_->mutex);
  pthread_cond_signal(&platform_->woken[the_thread ? 0 : 1]);
  pthread_mutex_unlock(&platform_->mutex);
}

void second_thread::end_the_thread() noexcept {
  pthread_join(platform_->thread, nullptr);
  delete platform_;
  platform_ = nullptr;
}
