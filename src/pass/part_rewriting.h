// Rewriting a part of a block, whole lines or one line, by a list: a value out, the bytes
// ready to write and what the rewriting counted, made on whichever thread.
#ifndef REPLACE_BY_LIST_PART_REWRITING_H_
#define REPLACE_BY_LIST_PART_REWRITING_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_ends.h"
#include "line_rewriting.h"
#include "replacement_list.h"
#include "search_text_index.h"

// Why a part ended before its last line, at its line `line` (counted from 1 in the part),
// which is not in the output: memory ran out on its way, a pair (`pair_position`) would have
// made it longer than allowed, or a stop was asked for.
struct part_ended_early {
  enum class cause { out_of_memory, line_too_long, stopped };
  cause why;
  std::size_t line;
  std::size_t pair_position = 0;
  bool operator==(const part_ended_early&) const = default;
};

// What a pair of the list did in a part, at its position in the list.
struct tally_of_a_pair {
  std::uint32_t position;
  pair_tally tally;
  bool operator==(const tally_of_a_pair&) const = default;
};

// What a part became: its lines as they go to the output, with their ends; how many bytes of
// the part they cover (whole lines: a part also ends once its output passes the bound it was
// given, and the rest is left to its caller); their count, the replacements, the lines
// changed, what the pairs that did something did, in list order (a part of a long list holds
// a few of them); the end written for its last line (none when it has none), which a last
// line read without an end takes after it.
struct part_rewritten {
  std::string output;
  std::size_t bytes_done = 0;
  std::size_t lines = 0;
  std::size_t replacements = 0;
  std::size_t lines_changed = 0;
  std::vector<tally_of_a_pair> tallies;
  line_end last_end = line_end::none;
  std::optional<part_ended_early> ended_early;
};

// The one loop that rewrites lines, with its working space, kept from part to part: one for
// each thread that rewrites.
class part_rewriter {
 public:
  explicit part_rewriter(const rewriting_bounds& bounds) : rewriter_(bounds), bounds_(bounds) {}

  // Rewrites `lines`, whole lines each ended by a line feed, by `list`: one walk over them
  // (64 KiB at a time) finds the lines that hold a search text, and only those are rewritten;
  // the lines between go on as they are. Ends after the line whose output passes
  // `most_output` bytes, at a stop (asked before each piece walked and each line rewritten,
  // and within a long rewriting), or at a failure. `reused` gives its memory to the result.
  // Never throws.
  part_rewritten rewrite_lines(std::string_view lines, const replacement_list& list,
                               output_line_ends line_ends, std::size_t most_output,
                               part_rewritten reused = {}) noexcept;

  // The same for one line as a line_reader takes it (a line that blocks do not hold whole,
  // or the last one without a line feed), without its end, `end_read`; a line read without
  // one gets `previous_end`. The line is rewritten where it is, its memory then given back.
  part_rewritten rewrite_line(std::string& line, line_end end_read, line_end previous_end,
                              const replacement_list& list, output_line_ends line_ends,
                              part_rewritten reused = {}) noexcept;

  // Frees all the memory it keeps from part to part, once the parts are over.
  void give_back_all() noexcept {
    give_back_more_than(0);
    found_ = {};
    counts_ = {};
    counts_version_ = 0;
  }

  // Frees working space larger than `usual` bytes that a long line left, the room of the line
  // itself included.
  void give_back_more_than(std::size_t usual) {
    rewriter_.give_back_more_than(usual);
    if (line_.capacity() > usual) std::string().swap(line_);
  }

  // A block's lines are walked this many bytes at a time, at most: what the walk finds of a
  // large block, with a list of many short texts, would take a few times its size. A line
  // longer than that is walked alone, as a line that blocks do not hold whole is.
  static constexpr std::size_t most_lines_walked_at_once = std::size_t{1} << 16;

 private:
  // Rewrites line_ (read with `end_read`) into the result's output.
  void rewrite_the_line(part_rewritten& result, const replacement_list& list, line_end end,
                        const texts_in_lines* found, std::size_t each, std::size_t begins);
  // A line of a block, without its end, rewritten from where it lies into the output, with
  // `end` after it, where the one pass can; false, and nothing done, where it cannot.
  bool rewrite_where_it_is(part_rewritten& result, const replacement_list& list,
                           std::string_view line, line_end end, std::size_t each,
                           std::size_t begins);
  // Whole lines without a search text, counted and added to the output.
  void pass_on_unchanged(part_rewritten& result, std::string_view lines,
                         output_line_ends line_ends);
  bool stop_requested() const;

  // One tally for each pair of the list, nought between parts, the rewriter's to add to: a
  // part takes those the rewriter tells it added to (see line_rewriter::pairs_tallied).
  void count_for(const replacement_list& list);
  void take_the_tallies(part_rewritten& result) noexcept;
  std::vector<pair_tally> counts_;
  std::uint64_t counts_version_ = 0;

  line_rewriter rewriter_;
  rewriting_bounds bounds_;
  texts_in_lines found_;
  std::string line_;
  // What the last part of whole lines made of how many bytes: the room of the next part's
  // output.
  std::size_t bytes_taken_before_ = 0;
  std::size_t bytes_made_before_ = 0;
};

#endif  // REPLACE_BY_LIST_PART_REWRITING_H_
