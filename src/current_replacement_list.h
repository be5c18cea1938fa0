// list.txt as it is at the moment a block of lines is processed: read whole at every look,
// its pairs found again only when its bytes changed.
#ifndef REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_
#define REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "replacement_list.h"
#include "working_file_failure.h"
#include "working_files.h"

// The bytes themselves are compared, not the file's times: that is exact on every file
// system, whatever its clock and the granularity of its times.
//
// An editor that saves in place, or renames the old file away and writes a new one, leaves
// list.txt empty, half written or missing for a moment. A list whose bytes changed is read
// again after a pause until two readings agree; a list that was there at the last look and
// is missing or empty now is looked for again for about a second before that counts as a
// failure, or as the empty list the user saved. A list held by another program without
// sharing (an antivirus scan, a sync client) is likewise looked for again for about a second
// before it counts as busy.
class current_replacement_list {
 public:
  // `pause` waits between two readings: a short sleep in the program; in the tests, a step
  // of the save they make.
  explicit current_replacement_list(std::function<void()> pause = pause_while_a_save_goes_on);

  // Brings the list up to date for line `line_number` of input.txt. `list_stream` is list.txt
  // as opened for the pass: the first call reads it; later ones open the file again by its
  // name. Every reading closes the file after it, so that nothing holds the list between
  // looks. The failures are those of opening or reading list.txt; after the first look they
  // name the line. A list that does not fit in memory throws std::bad_alloc, which the pass
  // turns into its failure.
  std::optional<working_file_failure> bring_up_to_date(working_file_stream& list_stream,
                                                       std::size_t line_number);

  const replacement_list& list() const { return list_; }

  // How many times the file has been read; for the tests and the benchmarks.
  std::size_t readings() const { return readings_; }

  // 20 milliseconds: far longer than a program takes between the steps of a save.
  static void pause_while_a_save_goes_on();

 private:
  std::optional<working_file_failure> read_list_txt(working_file_stream& list_stream,
                                                    std::string& bytes, std::size_t line_number);

  replacement_list list_;
  std::function<void()> pause_;
  std::string reading_;
  std::string second_reading_;
  bool read_before_ = false;
  std::size_t readings_ = 0;
};

#endif  // REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_
