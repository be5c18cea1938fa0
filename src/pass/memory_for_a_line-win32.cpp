/*
 * Bounds a line by physical memory or the process's address space, whichever is less.
 */
#include <windows.h>

#include <algorithm>

#include "memory_for_a_line.h"

std::size_t longest_line_the_memory_allows() {
  MEMORYSTATUSEX status{};
  // The call fails unless the size is set first.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return longest_line_for_memory(0);
  return longest_line_for_memory(
      std::min<std::uint64_t>(status.ullTotalPhys, status.ullTotalVirtual));
}
