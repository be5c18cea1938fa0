// The pass over input.txt: every line rewritten by every pair of list.txt, into output.txt.
#ifndef REPLACE_BY_LIST_REPLACEMENT_PASS_H_
#define REPLACE_BY_LIST_REPLACEMENT_PASS_H_

#include <cstdint>
#include <functional>
#include <optional>

#include "current_replacement_list.h"
#include "file_system.h"
#include "line_ends.h"
#include "memory_for_a_line.h"
#include "named_file.h"
#include "pass_watcher.h"
#include "working_file_failure.h"

using pass_progress = std::function<void(std::uint64_t bytes_done, std::uint64_t bytes_in_all)>;

// How a request to stop reaches the pass.
struct pass_stop {
  // Asked between lines and whenever a read is interrupted.
  std::function<bool()> requested;
  // Has something to read once a stop is requested, so that a read waiting on a pipe ends
  // at once (see pass_interruption::wake_up); null where reads do not wait.
  const owned_file* wakes_a_waiting_read = nullptr;
};

// The list is fixed within a block and each line's rewriting is its own: the lines of a
// large block are cut into parts rewritten side by side, on the pass's own thread and on
// workers, and taken back in order. As many threads as the processors this process may use
// (see processors_for_this_process), or the number given.
constexpr std::size_t threads_as_the_machine_allows = 0;

// Reads `input` in large blocks, each as soon as it is there; rewrites every line that a
// block completes by every pair of list.txt (triples of lines: search text, replacement text,
// an ignored separator) in list order, and writes their output to `output` with one call
// before the next read. Every line thus gets the list as list.txt held it at a moment between
// the reading of that line and the writing of its output: `list` looks at the file once per
// block (see current_replacement_list). With `as_read`, a last line without a line end gets
// the end of the line before it (a line feed when it is the only one).
//
// `watcher` is told what the pass sees (see pass_watcher), and may refuse the text or the
// list before anything is written; `progress`, when given, is told after each block how many
// bytes of input.txt have been read, of how many (0 when the size is not known).
//
// `stop` is asked before every line (from the workers too): when it says so, the lines
// rewritten so far are written (a prefix of the whole result, in whole lines) and the pass ends.
//
// The pairs may make a line `longest_line` bytes long (a line read longer may stay as long as
// it is); a line they would make longer is a failure. `stop` is also asked during the long
// rewriting of a line, which a stop then leaves unwritten.
//
// Stops at the first failure to read list.txt, to read `input` or write `output`, or to find
// the memory a line or the list needs, and returns it; the lines rewritten before it are
// written first, and `output` holds whole lines only (a write that failed part way is cut
// back). Each failure names the file it happened to by the name it was given with the file.
// Both files stay open: they are their opener's to close.
[[nodiscard]] std::optional<working_file_failure> run_replacement_pass(
    named_file input, named_file output, current_replacement_list& list, output_line_ends line_ends,
    pass_watcher& watcher, const pass_progress& progress = {}, const pass_stop& stop = {},
    std::size_t threads = threads_as_the_machine_allows,
    std::size_t longest_line = longest_line_the_memory_allows());

#endif  // REPLACE_BY_LIST_REPLACEMENT_PASS_H_
