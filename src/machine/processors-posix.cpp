#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "file_system.h"
#include "processors.h"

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
