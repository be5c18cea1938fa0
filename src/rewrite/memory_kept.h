// How much of the memory a long line took a buffer keeps once the line has gone, decided once
// for every buffer of the rewriting and of the pass: a warmed-up pass allocates nothing for
// usual lines, and a line far longer than the others leaves nothing of its size behind for
// the rest of the pass.
#ifndef REPLACE_BY_LIST_MEMORY_KEPT_H_
#define REPLACE_BY_LIST_MEMORY_KEPT_H_

#include <cstddef>

// What any buffer keeps for the lines to come, whatever it held.
inline constexpr std::size_t memory_kept_for_the_lines_to_come = std::size_t{1} << 22;

// Whether a buffer of `capacity` bytes keeps its memory, `in_use` of them holding what it
// still holds: past what it keeps for the lines to come, only while it is not mostly empty.
constexpr bool keeps_its_memory(std::size_t capacity, std::size_t in_use = 0) {
  return capacity <= memory_kept_for_the_lines_to_come || capacity <= 4 * in_use;
}

// Room a buffer holds past a long line goes back before the line is copied out of it, past
// this much: the line is then held twice at most, never with its unused room beside it.
inline constexpr std::size_t room_kept_past_a_line = std::size_t{1} << 20;

#endif  // REPLACE_BY_LIST_MEMORY_KEPT_H_
