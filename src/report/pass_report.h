// What the pass's watchers found out on its way, for what the user is told after it.
#ifndef REPLACE_BY_LIST_PASS_REPORT_H_
#define REPLACE_BY_LIST_PASS_REPORT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "letter_case_check.h"
#include "list_check.h"
#include "text_encoding.h"

// A pair that was applied each occurrence once, left to right, instead of until its search
// text was gone, because repeating it would have taken more work than the line is worth (see
// repeated_rewriting_work_bound): its search text may be left in the line. A pair whose
// replacement holds its search text is always so applied, by the rule, and is not one.
struct pair_replaced_once_each {
  // Where it begins in list.txt, as the list was when it last did so.
  std::size_t line_number = 0;
  std::string search_text;
  std::string replacement_text;
  // Lines of input.txt it was so applied to.
  std::size_t lines = 0;
};

struct pass_report {
  // Occurrences replaced, each step of the repeated rule counting one.
  std::size_t replacements = 0;
  // Lines whose bytes the pairs changed: a line that the pairs put back as it was is not one.
  std::size_t lines_changed = 0;
  // Lines written to output.txt.
  std::size_t lines = 0;
  // Stopped by a signal or a console event before the end of input.txt.
  bool interrupted = false;
  // The list as read for the first line.
  list_findings list_mistakes;
  text_encoding list_encoding = text_encoding::ascii;
  text_encoding text_encoding_seen = text_encoding::ascii;
  // input.txt held no byte at all.
  bool input_empty = false;
  // Made empty by this run, as on the first run in a new folder.
  bool input_created = false;
  bool list_created = false;
  // When the list holds no pair, or input.txt nothing: a file beside it named the same with
  // ".txt" once more, most likely the one the user meant (see doubled_extension.h).
  std::optional<std::string> list_named_twice_txt;
  std::optional<std::string> input_named_twice_txt;
  // A pair with a byte of 0x80 or more in its search or replacement text replaced something:
  // with the files in different encodings, output.txt holds bytes of both.
  bool pair_beyond_ascii_applied = false;
  // The first line of input.txt for which list.txt was taken while another program was still
  // writing it, past the longest wait for it; 0 when never.
  std::size_t first_line_with_a_list_still_being_written = 0;
  // The working files another program held without sharing them for longer than a moment
  // (see wait_for_a_held_file), in the order they were first waited for.
  std::vector<const char*> files_held_for_a_while;
  // The lines of list.txt whose pairs replaced nothing, in list order, when the list stayed
  // the same for the whole pass.
  std::vector<std::size_t> lines_of_pairs_never_applied;
  // In the order of their lines in list.txt.
  std::vector<pair_replaced_once_each> pairs_replaced_once_each;
  // The pairs whose search texts output.txt holds with the other case of their first letter
  // or in capitals (see letter_case_check), in the order of their lines in list.txt, when the
  // list stayed the same for the whole pass and the files are in the same encoding; found in
  // the first lines of output.txt, as many as were looked at, which were every line or not.
  std::vector<pair_left_in_another_case> pairs_left_in_another_case;
  std::size_t lines_looked_at_for_letter_case = 0;
  bool every_line_looked_at_for_letter_case = true;
};

#endif  // REPLACE_BY_LIST_PASS_REPORT_H_
