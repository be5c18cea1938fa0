// The pass over input.txt: every line rewritten by every pair of list.txt, into output.txt.
#ifndef REPLACE_BY_LIST_REPLACEMENT_PASS_H_
#define REPLACE_BY_LIST_REPLACEMENT_PASS_H_

#include <cstdint>
#include <functional>
#include <optional>

#include "line_ends.h"
#include "pass_report.h"
#include "file_system.h"
#include "working_file_failure.h"
#include "working_files.h"

using pass_progress = std::function<void(std::uint64_t bytes_done, std::uint64_t bytes_in_all)>;

// How a request to stop reaches the pass.
struct pass_stop {
  // Asked between lines and whenever a read is interrupted.
  std::function<bool()> requested;
  // Has something to read once a stop is requested, so that a read waiting on a pipe ends
  // at once (see pass_interruption::wake_up); null where reads do not wait.
  const owned_file* wakes_a_waiting_read = nullptr;
};

// Reads input.txt in large blocks, each as soon as it is there; rewrites every line that a
// block completes by every pair of list.txt (triples of lines: search text, replacement
// text, an ignored separator) in list order, and writes their output with one call before the
// next read. Every line thus gets the list as list.txt held it at a moment between the
// reading of that line and the writing of its output: the file is looked at once per block
// (see current_replacement_list). With `as_read`, a last line without a line end gets the
// end of the line before it (a line feed when it is the only one).
//
// A file that starts with a UTF-16 byte-order mark and reads as UTF-16 after it is refused
// before anything is written.
// `report` gets the counts, the list's likely mistakes and the encodings seen; `progress`,
// when given, is told after each block how many bytes of input.txt have been read, of how
// many (0 when the size is not known).
//
// `stop` is asked before every line: when it says so, the lines rewritten so far are written
// (a prefix of the whole result, in whole lines), output.txt is closed, and the pass ends with
// report.interrupted set.
//
// Stops at the first failure to open, read or write a working file, or to find the memory a
// line or the list needs, and returns it; the lines rewritten before it are written first,
// and output.txt holds whole lines only (a write that failed part way is cut back). output.txt
// is closed on every path; when it is no longer there under its name at the end, that is the
// failure.
std::optional<working_file_failure> run_replacement_pass(
    opened_working_file& input_stream, opened_working_file& list_stream,
    opened_working_file& output_stream, output_line_ends line_ends, pass_report& report,
    const pass_progress& progress = {}, const pass_stop& stop = {});

// Whether the file written is no longer the one under its name, judged only where the system
// tells files apart: its identity known at the start (when the open file and the name agreed)
// and the same now (some network shares give an index of 0, or a new one now and then), and
// the name either gone or known to lead to another file. Otherwise nothing is said.
bool file_written_is_no_longer_under_its_name(const std::optional<file_identity>& written_at_start,
                                              const std::optional<file_identity>& written_now,
                                              bool name_missing,
                                              const std::optional<file_identity>& under_the_name);

#endif  // REPLACE_BY_LIST_REPLACEMENT_PASS_H_
