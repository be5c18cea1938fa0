// list.txt as it is at the moment each line is processed, read again only when it may have
// changed.
#ifndef REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_
#define REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_

#include <cstddef>
#include <optional>

#include "file_system.h"
#include "replacement_list.h"
#include "working_file_failure.h"
#include "working_files.h"

// Before each line the file's stamp (file_system.h) is looked at by name: when it is the
// stamp of the last reading, and that reading was settled, the pairs found then serve
// again. A reading is settled once the file's times are older than the moment it began:
// an edit in the same tick of the file clock would leave the times as they were, so until
// then the list is read again for every line.
class current_replacement_list {
 public:
  // Brings the list up to date for line `line_number` of input.txt. `list_stream` is list.txt
  // as opened for the pass: the first call reads it; every reading closes the file after it,
  // so that nothing holds the list between lines. The failures are those of opening or
  // reading list.txt, or of finding the memory it needs.
  std::optional<working_file_failure> bring_up_to_date(working_file_stream& list_stream,
                                                       std::size_t line_number);

  const replacement_list& list() const { return list_; }

  // How many times the file has been read; for the tests.
  std::size_t readings() const { return readings_; }

 private:
  replacement_list list_;
  std::optional<file_stamp> stamp_;
  bool settled_ = false;
  std::size_t readings_ = 0;
};

#endif  // REPLACE_BY_LIST_CURRENT_REPLACEMENT_LIST_H_
