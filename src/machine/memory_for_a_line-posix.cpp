/*
 * Gathers the two figures that bound a line's length, the soft address-space limit and the
 * physical memory, and leaves the arithmetic to longest_line_for_memory.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "memory_for_a_line.h"

namespace {

// The soft limit of `resource`; the largest number where there is none.
std::uint64_t limit_of(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

std::size_t longest_line_the_memory_allows() {
  const std::uint64_t address_space = limit_of(RLIMIT_AS);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for what it cannot tell; cast unchecked, that would become a huge number.
  const std::uint64_t physical_memory =
      pages > 0 && page_size > 0
          ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size)
          : 0;
  // The largest number, limit_of's answer for no limit or a failed call, becomes 0, which the
  // callee takes as not known.
  return longest_line_for_memory(
      address_space == std::numeric_limits<std::uint64_t>::max() ? 0 : address_space,
      physical_memory);
}
