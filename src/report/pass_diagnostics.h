// What the user is told after the pass, found out by watching it: the counts, the list's
// likely mistakes, the encodings of the two files, a text in UTF-16, a file named ".txt.txt",
// the search texts left in another letter case.
#ifndef REPLACE_BY_LIST_PASS_DIAGNOSTICS_H_
#define REPLACE_BY_LIST_PASS_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "letter_case_check.h"
#include "pass_report.h"
#include "pass_watcher.h"
#include "text_encoding.h"

// Fills `report` as the pass goes. Refuses a text or a list in UTF-16 (see reads_as_utf16)
// that the look before the run could not see (see open_working_files): a text that comes
// through a pipe, a list saved so between that look and the pass.
class pass_diagnostics final : public pass_watcher {
 public:
  explicit pass_diagnostics(pass_report& report) : report_(report) {}

  [[nodiscard]] std::optional<working_file_failure> text_begins(std::string_view first_bytes,
                                                                const char* text_name) override;
  [[nodiscard]] std::optional<working_file_failure> list_taken(const replacement_list& list,
                                                               const char* list_name) override;
  bool looks_at_lines_read() const override;
  void lines_read(std::size_t first_line_number, std::string_view lines) override;
  void part_rewritten(const ::part_rewritten& part) override;
  void output_written(std::string_view lines) noexcept override;
  void pass_ended(const replacement_list& list, const pass_ending& ending) override;

 private:
  void count_for(const replacement_list& list);
  void note_pairs_beyond_ascii_applied();
  // Adds the pairs of the list counted for that were applied each occurrence once.
  void note_pairs_replaced_once_each();
  void note_pairs_left_in_another_case();

  pass_report& report_;
  // Made with the first list, within the pass, which turns a want of memory into its failure.
  std::optional<text_encoding_watch> text_encoding_;
  // Whether each pair replaced something, by its position in the list (a bit each, for a
  // list of any size): counted against the list as read for the first line, which is the one
  // the user is told about. A list changed during the pass starts the counts again, since the
  // positions then stand for other pairs; the pairs that replaced nothing are then not told
  // at all, as no list saw the whole text.
  std::vector<bool> applied_;
  std::vector<bool> beyond_ascii_;
  // The pairs of the list counted for that may have to be applied each occurrence once, with
  // their texts (the list may change, and with it the pairs at their positions), in list
  // order, and the lines on which they were.
  struct pair_that_may_be_replaced_once_each {
    std::size_t position;
    std::size_t line_number;
    std::string search_text;
    std::string replacement_text;
    std::size_t lines_replaced_once_each = 0;
  };
  std::vector<pair_that_may_be_replaced_once_each> may_be_replaced_once_each_;
  // Made at the first output, once the text's first lines have told its encoding; given up
  // when memory runs out for it or the list changes, as no list then saw the whole text.
  const replacement_list* list_for_letter_case_ = nullptr;
  std::optional<letter_case_check> letter_case_;
  bool letter_case_given_up_ = false;
  bool list_taken_before_ = false;
  bool list_changed_ = false;
};

#endif  // REPLACE_BY_LIST_PASS_DIAGNOSTICS_H_
