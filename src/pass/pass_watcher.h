// What the pass tells as it goes, for whatever watches it: the pass itself only reads,
// rewrites and writes.
#ifndef REPLACE_BY_LIST_PASS_WATCHER_H_
#define REPLACE_BY_LIST_PASS_WATCHER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "part_rewriting.h"
#include "replacement_list.h"
#include "working_file_failure.h"

// How the pass ended, when it was not by a failure.
struct pass_ending {
  std::uint64_t bytes_read = 0;
  std::size_t lines_written = 0;
  // Stopped on request before the end of input.txt.
  bool stopped = false;
  // The first line of input.txt for which list.txt was taken while a program was still
  // writing it; 0 when never.
  std::size_t first_line_with_a_list_still_being_written = 0;
  // Another program held list.txt without sharing it for longer than a moment at some look.
  bool list_held_for_a_while = false;
};

// Every call but output_written and the last may throw std::bad_alloc, which the pass turns into
// its failure at the line at hand.
class pass_watcher {
 public:
  virtual ~pass_watcher() = default;

  // Before the first line: the first bytes of input.txt, as many as the first read brought,
  // and the name the pass was given with it. A failure refuses the text before anything is
  // written, and names it so.
  [[nodiscard]] virtual std::optional<working_file_failure> text_begins(
      std::string_view first_bytes, const char* text_name) = 0;

  // The list for the first lines, then the list at every look that found it changed (its
  // pairs then stand at other positions). A failure at the first refuses the list before
  // anything is written, and names it by `list_name`; later ones are not asked.
  [[nodiscard]] virtual std::optional<working_file_failure> list_taken(const replacement_list& list,
                                                                       const char* list_name) = 0;

  // Whether lines_read is still wanted: the pass tells the lines read only while it is.
  virtual bool looks_at_lines_read() const = 0;

  // Lines as read, before they are rewritten: the whole lines of a block with their ends,
  // or one line a block did not hold whole (or the last one), without its end; the first
  // numbered `first_line_number`, counted from 1.
  virtual void lines_read(std::size_t first_line_number, std::string_view lines) = 0;

  // What the next part of the text became, in order: its counts, and what each pair did by
  // its position in the list in use (see part_rewritten).
  virtual void part_rewritten(const part_rewritten& part) = 0;

  // Bytes the pass has just written to output.txt with one call, whole lines with their ends,
  // in the order written: what the text became. Only writes that succeeded whole are told.
  // Never throws: a write may come after a failure, on the way out of the pass.
  virtual void output_written(std::string_view lines) noexcept { static_cast<void>(lines); }

  // The pass ended at the end of input.txt or on request, with `list` as it then was.
  // Never throws: what a watcher cannot work out for want of memory it leaves untold.
  virtual void pass_ended(const replacement_list& list, const pass_ending& ending) = 0;
};

#endif  // REPLACE_BY_LIST_PASS_WATCHER_H_
