/*
 * Checks the arithmetic alone, on fixed amounts of memory, so that the result does not depend on
 * the machine that runs it.
 */
#include "memory_for_a_line.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

TEST(memory_for_a_line, a_gibibyte_or_a_quarter_of_less_memory_in_whole_mebibytes) {
  // At 4096 MiB the quarter just reaches the gibibyte; at 4095 it is 1023.75, rounded down.
  const struct {
    std::uint64_t memory;
    std::uint64_t longest;
  } rows[] = {
      {0, 1024 * mebibyte},                     // not known
      {64 * 1024 * mebibyte, 1024 * mebibyte},  // a large machine
      {4096 * mebibyte, 1024 * mebibyte},
      {4095 * mebibyte, 1023 * mebibyte},
      {256 * mebibyte + 3, 64 * mebibyte},  // rounded down
      {2 * mebibyte, mebibyte},             // never below one
  };
  // The amount printed tells which row failed.
  for (const auto& row : rows)
    EXPECT_EQ(longest_line_for_memory(row.memory), row.longest) << row.memory;
}

}  // namespace
