// The replacement pairs of list.txt.
#ifndef REPLACE_BY_LIST_REPLACEMENT_LIST_H_
#define REPLACE_BY_LIST_REPLACEMENT_LIST_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The list is a sequence of triples of lines: search text, replacement text, and a
// separator that is ignored. A triple counts only when all three lines are there, so the
// last pair needs at least one byte after the line end of its replacement text. A UTF-8
// byte-order mark at the start of the file is skipped.
//
// The whole list is held in memory, with its pairs pointing into it; reading the file again
// finds the pairs anew only when its bytes changed.
class replacement_list {
 public:
  struct pair {
    std::string_view search_text;
    std::string_view replacement_text;
  };

  replacement_list() = default;
  // The pairs point into this object's own copy of the list: it stays where it is.
  replacement_list(const replacement_list&) = delete;
  replacement_list& operator=(const replacement_list&) = delete;

  // Reads the list in `file` from its current position to its end. False when a read
  // failed (last_system_failure says why); the pairs are then those of the last good
  // reading. Throws std::bad_alloc when the list does not fit in memory.
  bool read(std::FILE* file);

  // The pairs in list order.
  const std::vector<pair>& pairs() const { return pairs_; }

 private:
  void find_pairs();

  std::string bytes_read_;
  std::string bytes_;
  std::vector<pair> pairs_;
};

#endif  // REPLACE_BY_LIST_REPLACEMENT_LIST_H_
