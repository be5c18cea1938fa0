/*
 * Counts the processors in the process's affinity mask, one set bit for each; a failed call or an
 * empty mask gives 1.
 */
#include <windows.h>

#include <bit>
#include <cstdint>

#include "processors.h"

std::size_t processors_for_this_process() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) || !process_mask)
    return 1;
  return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process_mask)));
}
