// list.txt as it is at the moment a block of lines is processed: read whole at every look,
// its pairs found again only when its bytes changed.
#ifndef REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_
#define REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "file_refusals.h"
#include "held_file_watcher.h"
#include "list_save_watch.h"
#include "replacement_list.h"
#include "wait_for_another_program.h"
#include "working_file_failure.h"

// Whether the list changed is told by its bytes (replacement_list::holds), not the file's times.
//
// An editor that saves in place, or renames the old file away and writes a new one, leaves
// list.txt empty, half written or missing for a moment. A list whose bytes changed is taken
// once the system says that no program is writing it (see list_save_watch): a save at work
// is waited for, up to a few seconds, after which the list is taken as it is and that is
// told. Where the system tells of a change only after it shows (Linux), a changed list is
// taken once its change is told, and an emptied one once no further save began for those
// few seconds: the word that came may be of the save before, and the emptying a new save
// not yet told of. Where the system cannot say, the list is read again after a pause until two
// readings agree, and a list that was there at the last look and is empty now is looked for
// again for about a second before it counts as the empty list the user saved. A list that
// is missing is looked for again for about a second before that counts as a failure; a list
// held by another program without sharing (an antivirus scan, a sync client) is waited for
// as long as a save at work before it counts as busy.
class current_replacement_list {
 public:
  // `time` measures every wait of a look (see wait_for_another_program) and makes its pauses
  // between two readings: real time in the program; in the tests, a clock they move, and
  // pauses that are steps of the save they make. It outlives the list. The watch is this
  // platform's, begun now: made as the program starts, the list knows of a save the user made
  // just before the first look. `list_file` is the list's name (plain ASCII), relative to the
  // current folder or whole, which the failures of the list carry to the user: it outlives
  // them (a literal).
  explicit current_replacement_list(const char* list_file, waiting_time& time = real_time());

  // With a watch of the tests' own, and the most bytes a list may hold.
  current_replacement_list(const char* list_file, waiting_time& time,
                           std::unique_ptr<list_save_watch> watch,
                           std::uint64_t largest_list = largest_list_indexed);

  // Brings the list up to date for line `line_number` of input.txt: opens list.txt by its
  // name, reads it whole and closes it, so that nothing holds the list between looks. The
  // failures are those of opening or reading list.txt; after the first look they name the
  // line. A list of more bytes than the search of its texts can number is refused
  // (list_too_large); one that does not fit in memory throws std::bad_alloc, which the pass
  // turns into its failure.
  [[nodiscard]] std::optional<working_file_failure> bring_up_to_date(std::size_t line_number);

  const replacement_list& list() const { return list_; }

  // The list's name, as its failures carry it.
  const char* name() const { return list_file_; }

  // From now on, a look that waits for list.txt held by another program for longer than a
  // moment tells `waits` while it waits (nobody, when null).
  void tell_waits_to(held_file_watcher* waits) { waits_ = waits; }

  // How many times the file has been read; for the tests and the benchmarks.
  std::size_t readings() const { return readings_; }

  // The first line of input.txt for which the list was taken while a program was still
  // writing it, having written for longer than the wait; 0 when that never happened.
  std::size_t first_line_with_a_list_still_being_written() const {
    return first_line_with_a_list_still_being_written_;
  }

  // Whether another program held list.txt without sharing it for longer than a moment at
  // some look that then read it (see wait_for_a_held_file).
  bool held_for_a_while() const { return held_for_a_while_; }

  static constexpr std::uint64_t largest_list_indexed = largest_list_searched;

 private:
  // Reads list.txt whole into `bytes`; with `same_as`, a reading that comes to exactly those
  // bytes (the list in use) is compared with them as it comes, a piece at a time, and not
  // kept: `bytes` then holds no more than a piece, and `same` is set.
  [[nodiscard]] std::optional<working_file_failure> read_the_list(
      std::string& bytes, std::size_t line_number,
      std::optional<std::string_view> same_as = std::nullopt, bool* same = nullptr);
  // After a reading of changed bytes, with what the watch said of it and whether a change
  // was told in this look: reads again until the reading is a whole save whose change was
  // told, as the watch tells, or is taken as it is after the longest wait for another program
  // (a program that writes the file longer is not saving it, and the run must not hang on it).
  [[nodiscard]] std::optional<working_file_failure> read_until_a_whole_save_is_read(
      std::size_t line_number, list_save_state state, bool change_told);
  // Whether the reading, which nobody is writing and which differs from the list in use,
  // waits for word of a change before it is taken.
  bool reading_needs_more_word(bool change_told) const;
  // Where the system cannot tell: reads again until two readings agree.
  [[nodiscard]] std::optional<working_file_failure> read_until_two_readings_agree(
      std::size_t line_number);

  replacement_list list_;
  const char* list_file_;
  waiting_time& time_;
  std::unique_ptr<list_save_watch> watch_;
  std::uint64_t largest_list_;
  // The size of list.txt when the watch began, for the first look; empty when it had none.
  std::optional<std::uint64_t> size_as_the_watch_began_;
  std::string reading_;
  std::string second_reading_;
  // A reading of more than this goes once the list holds its bytes; a look at an unchanged
  // list reads it into a piece of this size at most.
  static constexpr std::size_t largest_reading_kept = std::size_t{1} << 18;
  bool read_before_ = false;
  std::size_t readings_ = 0;
  // The writer at work at the last look was waited for as long as it may be: until it is
  // done, it is not waited for again.
  bool writer_waited_out_ = false;
  std::size_t first_line_with_a_list_still_being_written_ = 0;
  bool held_for_a_while_ = false;
  held_file_watcher* waits_ = nullptr;
};

#endif  // REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_
