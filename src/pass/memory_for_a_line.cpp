#include "memory_for_a_line.h"

#include <algorithm>

std::size_t longest_line_for_memory(std::uint64_t memory) {
  constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
  constexpr std::uint64_t longest = std::uint64_t{1} << 30;
  const std::uint64_t quarter = memory == 0 ? longest : memory / 4;
  // Division rounds down: 10 MiB has a quarter of 2.5, so 2; under 4 MiB the 0 is raised to one.
  return static_cast<std::size_t>(
      std::max(mebibyte, std::min(longest, quarter) / mebibyte * mebibyte));
}
