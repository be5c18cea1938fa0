#include "memory_for_a_line.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

TEST(memory_for_a_line, a_gibibyte_or_half_of_an_address_space_or_a_quarter_of_physical_memory) {
  const struct {
    std::uint64_t address_space;
    std::uint64_t physical_memory;
    std::uint64_t longest;
  } rows[] = {
      {0, 0, 1024 * mebibyte},                     // not known
      {0, 64 * 1024 * mebibyte, 1024 * mebibyte},  // a large machine
      {0, 4096 * mebibyte, 1024 * mebibyte},
      {0, 4095 * mebibyte, 1023 * mebibyte},
      {0, 256 * mebibyte + 3, 64 * mebibyte},  // rounded down
      {0, 2 * mebibyte, mebibyte},             // never below one
      // Half of what the limit leaves beside the program's own 20 MiB.
      {256 * mebibyte, 0, 118 * mebibyte},
      {64 * mebibyte, 64 * 1024 * mebibyte, 22 * mebibyte},
      {4096 * mebibyte, 1024 * mebibyte, 256 * mebibyte},  // the least of the two
      {16 * mebibyte, 0, mebibyte},
  };
  for (const auto& row : rows)
    EXPECT_EQ(longest_line_for_memory(row.address_space, row.physical_memory), row.longest)
        << row.address_space << ", " << row.physical_memory;
}

}  // namespace
