#include "memory_for_a_line.h"

#include <algorithm>

std::size_t longest_line_for_memory(std::uint64_t address_space, std::uint64_t physical_memory) {
  constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
  constexpr std::uint64_t longest = std::uint64_t{1} << 30;
  // The program's code, libraries and stacks, its blocks, the output it holds, and what the C
  // library's heap keeps once large blocks come and go.
  constexpr std::uint64_t programs_own = 20 * mebibyte;
  std::uint64_t allowed = longest;
  if (address_space != 0)
    allowed = std::min(allowed, (address_space - std::min(address_space, programs_own)) / 2);
  if (physical_memory != 0) allowed = std::min(allowed, physical_memory / 4);
  return static_cast<std::size_t>(std::max(mebibyte, allowed / mebibyte * mebibyte));
}
