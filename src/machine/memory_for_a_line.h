// How long the pairs may make a line: a list whose pairs lengthen a line again and again
// (a -> aa thirty times) would otherwise take all the memory there is, and swap with it.
#ifndef REPLACE_BY_LIST_MEMORY_FOR_A_LINE_H_
#define REPLACE_BY_LIST_MEMORY_FOR_A_LINE_H_

#include <cstddef>
#include <cstdint>

// A gibibyte, or less where memory is short. A pair that lengthens a line holds the line and
// its rewriting, and the rest of the pass takes a few megabytes: so half of what an
// address-space limit leaves beside the program's own (that room is this process's to fill),
// and a quarter of the machine's physical memory (which other programs share). Whole
// mebibytes, at least one, so that the user is told a round figure. 0: not known.
std::size_t longest_line_for_memory(std::uint64_t address_space, std::uint64_t physical_memory);

// The same for the memory this process may have: its address-space limit and the machine's
// physical memory, where the system tells them.
std::size_t longest_line_the_memory_allows();

#endif  // REPLACE_BY_LIST_MEMORY_FOR_A_LINE_H_
