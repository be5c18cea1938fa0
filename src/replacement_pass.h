// The pass over input.txt: every line rewritten by every pair of list.txt, into output.txt.
#ifndef REPLACE_BY_LIST_REPLACEMENT_PASS_H_
#define REPLACE_BY_LIST_REPLACEMENT_PASS_H_

#include <optional>

#include "line_reader.h"
#include "working_file_failure.h"
#include "working_files.h"

// Reads input.txt line by line; for each line reads list.txt from its start as triples of
// lines (search text, replacement text, an ignored separator), applies each whole triple in
// list order, and writes the line to output.txt, flushed at once. With `as_read`, a last
// line without a line end gets the end of the line before it (a line feed when it is the
// only one). list.txt is opened anew for every line after the first, so that every line gets
// the list as it is at that moment.
//
// Stops at the first failure to open, read or write a working file, or to find the memory a
// line or the list needs, and returns it; what was written to output.txt by then stays. On
// success output.txt has been closed.
std::optional<working_file_failure> run_replacement_pass(working_file_stream& input_stream,
                                                         working_file_stream& list_stream,
                                                         working_file_stream& output_stream,
                                                         output_line_ends line_ends);

#endif  // REPLACE_BY_LIST_REPLACEMENT_PASS_H_
