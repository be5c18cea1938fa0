/*
 * Takes the smaller of two limits, the soft address-space limit and physical memory, leaving out
 * one that cannot be read.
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
  std::uint64_t memory = limit_of(RLIMIT_AS);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for what it cannot tell, which as an unsigned number would pass for a huge
  // amount.
  if (pages > 0 && page_size > 0)
    memory =
        std::min(memory, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size));
  // The largest number left here means neither was known, which is passed on as 0.
  return longest_line_for_memory(memory == std::numeric_limits<std::uint64_t>::max() ? 0 : memory);
}
