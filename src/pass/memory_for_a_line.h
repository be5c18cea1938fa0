// How long the pairs may make a line: a list whose pairs lengthen a line again and again
// (a -> aa thirty times) would otherwise take all the memory there is, and swap with it.
#ifndef REPLACE_BY_LIST_MEMORY_FOR_A_LINE_H_
#define REPLACE_BY_LIST_MEMORY_FOR_A_LINE_H_

#include <cstddef>
#include <cstdint>

// A gibibyte, or a quarter of `memory` where that is less: a line is held about twice while
// a pair rewrites it, beside the rest of the pass. Whole mebibytes, at least one, so that the
// user is told a round figure. `memory` 0: not known.
std::size_t longest_line_for_memory(std::uint64_t memory);

// The same for the memory this process may have: the least of its address-space limit and
// the machine's physical memory, where the system tells them.
std::size_t longest_line_the_memory_allows();

#endif  // REPLACE_BY_LIST_MEMORY_FOR_A_LINE_H_
