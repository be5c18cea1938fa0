// What the pass found out on its way, for what the user is told after it.
#ifndef REPLACE_BY_LIST_PASS_REPORT_H_
#define REPLACE_BY_LIST_PASS_REPORT_H_

#include <cstddef>

#include "list_check.h"
#include "text_encoding.h"

struct pass_report {
  // Occurrences replaced, each step of the repeated rule counting one.
  std::size_t replacements = 0;
  std::size_t lines_changed = 0;
  // Lines written to output.txt.
  std::size_t lines = 0;
  // Stopped by a signal or a console event before the end of input.txt.
  bool interrupted = false;
  // The list as read for the first line.
  list_findings list_mistakes;
  text_encoding list_encoding = text_encoding::ascii;
  text_encoding text_encoding_seen = text_encoding::ascii;
};

#endif  // REPLACE_BY_LIST_PASS_REPORT_H_
