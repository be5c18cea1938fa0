#include <windows.h>

#include <algorithm>

#include "memory_for_a_line.h"

std::size_t longest_line_the_memory_allows() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return longest_line_for_memory(0, 0);
  // The user-mode address space is this process's own, as an address-space limit is.
  return longest_line_for_memory(status.ullTotalVirtual, status.ullTotalPhys);
}
