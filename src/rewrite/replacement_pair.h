// Rewriting one line with one replacement pair.
#ifndef REPLACE_BY_LIST_REPLACEMENT_PAIR_H_
#define REPLACE_BY_LIST_REPLACEMENT_PAIR_H_

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "replacement_may_make.h"

// What one pair did to a line: how many occurrences it replaced, each step of the repeated
// rule counting one, and where: outside [change_begin, change_end) of the new line, its bytes
// are those of the old line, in the same places from either end. Nothing replaced, the span
// is empty.
struct pair_rewriting {
  std::size_t replacements = 0;
  std::size_t change_begin = 0;
  std::size_t change_end = 0;
  // The repeated rule could not be followed to its end (the replacement holds its search
  // text, or the work bound was passed): each occurrence was replaced once, left to right.
  bool each_occurrence_once = false;
};

// Thrown when a pair would make the line longer than its rewriting may (see
// rewriting_scratch::bound_the_line): a list whose pairs lengthen a line again and again
// would otherwise take all the memory there is. `pair_position` is the pair's position in
// its list, where the caller knows it. The line is then half rewritten, of no more use.
struct line_too_long {
  std::size_t pair_position = 0;
};

// Thrown when a stop is asked for during a long rewriting (see
// rewriting_scratch::bound_the_line). The line is then half rewritten, of no more use.
struct rewriting_stopped {};

// Replaces the leftmost occurrence of `search_text` and searches again from the start of
// the line, until the line no longer holds it: with aa -> a, "aaaa" becomes "a".
// Pairs for which that never ends are handled so that it always does:
// - an empty `search_text` leaves the line as it is;
// - when `replacement_text` holds `search_text`, each occurrence in the line is replaced
//   once, left to right (кот -> котик turns every кот into котик);
// - any other pair may spend at most `repeated_rewriting_work_bound` (see below); when
//   it would spend more, the pair is applied to the line as it was found, each
//   occurrence once, left to right.
// `scratch` is working space that callers keep from one call to the next, so that a
// warmed-up pass allocates nothing, and holds the bounds of the line's rewriting. Throws
// std::bad_alloc when the line does not fit in memory; the line is then as it was or, when
// the rewritten line did not fit beside the working space, empty. Throws line_too_long and
// rewriting_stopped as the bounds say.
class rewriting_scratch;
pair_rewriting apply_replacement_pair(std::string& current_line, std::string_view search_text,
                                      std::string_view replacement_text,
                                      rewriting_scratch& scratch);

// The same for a caller that knows more: the line holds no occurrence of `search_text`
// before `search_from`, and `may_make_its_search_text` is what replacement_may_make says of
// the pair. A pair whose replacement cannot make its search text needs one pass left to
// right, each occurrence replaced once: the repeated rule comes to the same.
pair_rewriting apply_replacement_pair(std::string& current_line, std::string_view search_text,
                                      std::string_view replacement_text, rewriting_scratch& scratch,
                                      std::size_t search_from, bool may_make_its_search_text);

// The same with working space of its own; returns how many occurrences were replaced.
std::size_t apply_replacement_pair(std::string& current_line, std::string_view search_text,
                                   std::string_view replacement_text);

// The working space of the rewriting: a gap buffer that grows without holding a second copy
// of itself beside it, and the text of a single pass.
class rewriting_scratch {
 public:
  rewriting_scratch() = default;
  ~rewriting_scratch();
  rewriting_scratch(const rewriting_scratch&) = delete;
  rewriting_scratch& operator=(const rewriting_scratch&) = delete;

  // Frees what is larger than `usual` bytes: after a line that needed far more than the
  // others, the memory goes back to the system.
  void give_back_more_than(std::size_t usual);

  // At least `size` bytes, of which those held before stay when it grows. Throws
  // std::bad_alloc.
  char* gap_buffer(std::size_t size);
  const char* gap() const { return gap_; }
  // Gives back what the gap buffer holds past its first `size` bytes.
  void shrink_gap_buffer(std::size_t size);

  std::string& single_pass_text() { return single_pass_; }

  // The bounds of the line about to be rewritten: it may grow to `longest_line` bytes, and
  // `stop_requested`, when given, is asked after every so much work (a megabyte of the
  // line searched or written), so that a stop comes soon whatever the list makes of the
  // line. Both last until they are set again; without them a line grows as memory allows.
  void bound_the_line(std::size_t longest_line, const std::function<bool()>* stop_requested);
  std::size_t longest_line() const { return longest_line_; }

  // Throws line_too_long when a line of `length` bytes is longer than allowed.
  void check_length(std::size_t length) const {
    if (length > longest_line_) throw line_too_long{};
  }

  // Counts `bytes` of work; throws rewriting_stopped when a stop is asked for.
  void count_work(std::size_t bytes) {
    work_ += bytes;
    if (work_ >= work_between_questions) ask_whether_to_stop();
  }

 private:
  static constexpr std::size_t work_between_questions = std::size_t{1} << 20;
  void ask_whether_to_stop();

  char* gap_ = nullptr;
  std::size_t gap_capacity_ = 0;
  std::string single_pass_;
  std::size_t longest_line_ = std::numeric_limits<std::size_t>::max();
  const std::function<bool()>* stop_requested_ = nullptr;
  std::size_t work_ = 0;
};

// Each replacement counts the length of the search text plus that of the replacement
// text; the total on one line stays within 16 x (line + search + replacement lengths)
// + 65,536. Rewriting that needs more (a rule that sorts the line, or one that grows it
// without end) is not worth the time and memory it would take.
std::size_t repeated_rewriting_work_bound(std::size_t line_length, std::size_t search_length,
                                          std::size_t replacement_length);

#endif  // REPLACE_BY_LIST_REPLACEMENT_PAIR_H_
