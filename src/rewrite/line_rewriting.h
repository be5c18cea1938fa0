// Rewriting one line by every pair of a list, in list order.
#ifndef REPLACE_BY_LIST_LINE_REWRITING_H_
#define REPLACE_BY_LIST_LINE_REWRITING_H_

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "replacement_list.h"
#include "replacement_pair.h"

// Applies each pair of the list to the line as the pairs before it left it, exactly as going
// through the whole list would, but looks only at the pairs whose search text the line holds
// (one walk over the line with the list's index, search_text_index), or comes to hold where
// a pair changed it: the cost grows with the line and the pairs that occur in it, hardly
// with the list. Keeps its working space from line to line.
struct line_rewriting {
  // Occurrences replaced, each step of the repeated rule counting one.
  std::size_t replacements = 0;
  // Whether the line's bytes differ from what they were: pairs may put back what others
  // took away (a -> b, then b -> a), or replace a text by itself.
  bool changed = false;
};

// What one pair did over the lines, at its position in the list.
struct pair_tally {
  // Occurrences replaced, each step of the repeated rule counting one.
  std::size_t replacements = 0;
  // Lines on which the pair was applied each occurrence once, left to right, instead of
  // until none was left (see pair_rewriting::each_occurrence_once).
  std::size_t lines_replaced_once_each = 0;
  bool operator==(const pair_tally&) const = default;
};

// What bounds the rewriting of a line: how long the pairs may make it (a line read longer
// may stay as long as it is), and what says, now and then during long work, that the run
// should stop.
struct rewriting_bounds {
  std::size_t longest_line = std::numeric_limits<std::size_t>::max();
  std::function<bool()> stop_requested;
};

class line_rewriter {
 public:
  line_rewriter() = default;
  explicit line_rewriter(rewriting_bounds bounds) : bounds_(std::move(bounds)) {}

  // Each pair that replaced something adds to its tally at its position in list.pairs(),
  // when tallies are given. Throws std::bad_alloc, the line then being as it was or, when it
  // did not fit twice in memory, empty. Throws line_too_long, with the position of the pair
  // that would have made the line longer than the bounds allow, and rewriting_stopped when
  // they say to stop; the line is then half rewritten.
  line_rewriting rewrite(std::string& line, const replacement_list& list,
                         std::span<pair_tally> tallies = {});

  // As rewrite, for a line of a block whose texts a walk of the whole block found (see
  // search_text_index::find_in_lines): `found` holds the line's, their positions counted
  // from `line_begins`. The line is not walked again for them. `one_pass_tried`: the line is
  // one rewrite_found_onto could not rewrite, or `found` holds only the first of each text
  // (see texts_in_lines::line), and it goes pair by pair at once.
  line_rewriting rewrite_found(std::string& line, const replacement_list& list,
                               std::span<pair_tally> tallies,
                               std::span<const texts_in_lines::text_found> found,
                               std::size_t line_begins, bool one_pass_tried = false);

  // As rewrite_found, for a line that stays where it is (in its block): where the one pass
  // can rewrite it (see rewrite_in_one_pass), the line as the pairs make it is appended to
  // `to`, and what was done returned, with no copy of the line on the way; otherwise nothing,
  // `to` as it was, and the line is for rewrite_found. Throws std::bad_alloc, `to` then as it
  // was.
  std::optional<line_rewriting> rewrite_found_onto(
      std::string_view line, const replacement_list& list, std::span<pair_tally> tallies,
      std::span<const texts_in_lines::text_found> found, std::size_t line_begins, std::string& to);

  // Calls found(text, position) with each text the line held before any pair applied, as
  // search_text_index::find_in does: from the texts given, or by a walk of the line.
  template <typename Found>
  void find_texts_of_the_line(const replacement_list& list, std::string_view line,
                              Found&& found) const;

  // The positions of the pairs whose tallies were nought when a rewriting added to them, since
  // the caller last emptied this: so that a caller that keeps one tally for each pair of a
  // long list can take what a run of lines did, and set them back to nought, without a look
  // at the others. A pair may be here more than once (added nought to, and again).
  std::vector<std::uint32_t>& pairs_tallied() { return tallied_; }

  // Frees working space larger than `usual` bytes (see rewriting_scratch).
  void give_back_more_than(std::size_t usual);

  // Lines longer than this are not copied to tell whether they changed: besides the line,
  // the rewriting holds only one more text of its size.
  static constexpr std::size_t longest_line_kept = std::size_t{1} << 20;

  // Lines up to this long whose texts all come first to pairs that can make no search text
  // are rewritten in one pass (see rewrite_in_one_pass); longer ones, and those where more
  // occurrences than this wait to be settled at once (nested texts, such as a, aa, aaa, on a
  // run of one letter), pair by pair.
  static constexpr std::size_t longest_line_in_one_pass = 4096;
  // Where this many occurrences or more wait to be settled, more than the bytes walked, the
  // line is such a tangle from its start: the one pass gives up at once.
  static constexpr std::size_t least_tangle = 64;

 private:
  // Where no pair that applies can make a search text, the line holds no occurrence but
  // those the walk finds, and a replacement is never part of one: each pair, in list order,
  // replaces its occurrences left to right that no earlier replacement took bytes of, and the
  // line is written anew once with all of them. The walk's occurrences are settled as it
  // goes, a run of overlapping ones at a time, and only those replaced are kept.
  // Nothing, the line untouched, when the line holds a text whose pair may make one, or
  // would grow past the longest allowed: pair by pair, the pair at fault is found.
  // What it makes of a line that holds a replacement is appended to `to`; of one that holds
  // none, nothing, and no replacement is told.
  std::optional<line_rewriting> rewrite_in_one_pass(std::string_view line,
                                                    const replacement_list& list,
                                                    std::span<pair_tally> tallies, std::string& to);
  // Made ready for `list` and a line of `line_size` bytes: what is kept for one version of a
  // list made anew for another, what the line before left taken away.
  void begin_a_line(const replacement_list& list, std::size_t line_size);
  // Whether the one pass may take a line of `line_size` bytes, once begin_a_line was made.
  bool one_pass_may_take(const replacement_list& list, std::size_t line_size) const;
  // rewrite, with the one pass tried first or not.
  line_rewriting rewrite(std::string& line, const replacement_list& list,
                         std::span<pair_tally> tallies, bool try_the_one_pass);
  // A pair whose replacement can make texts only inside itself leaves, where it replaces, a
  // piece of line that no occurrence reaches into or out of: what the pairs after it make of
  // it is what they make of the replacement alone, wherever it is put. Where they each make
  // texts only inside their own replacements (or none) and follow their rule to its end, the
  // one pass puts that in at once, with what each of them replaced there.
  struct rewritten_inside {
    std::string text;
    // The pairs after it that replaced in it, and how many times; those of them that replace
    // each occurrence once, as a pair whose replacement holds its search text does.
    std::vector<std::pair<std::uint32_t, std::size_t>> replacements;
    std::vector<std::uint32_t> once_each;
  };
  // The pair's, worked out at its first need for this version of the list; null where the
  // one pass cannot use it.
  const rewritten_inside* inside_of(const replacement_list& list, std::uint32_t pair_position);
  std::vector<std::unique_ptr<rewritten_inside>> inside_;
  std::vector<std::uint8_t> inside_known_;
  // What works them out: the pairs from a position on, pair by pair, on the replacement alone.
  std::unique_ptr<line_rewriter> rewriter_inside_;
  std::uint32_t first_pair_to_apply_ = 0;
  // The positions of the pairs that replaced in the line, in list order, and the tallies of
  // the pieces worked out, nought but while one is.
  std::vector<std::uint32_t> pairs_applied_;
  std::vector<std::uint32_t> tallied_;
  // The tally of pair `position`, noted in tallied_ when it is nought. Throws std::bad_alloc.
  pair_tally& tally_of(std::span<pair_tally> tallies, std::uint32_t position) {
    pair_tally& tally = tallies[position];
    if (tally == pair_tally{}) tallied_.push_back(position);
    return tally;
  }
  std::vector<pair_tally> tallies_inside_;
  // The lines on which each pair replaced each occurrence once, told once a line.
  std::vector<std::uint32_t> once_each_in_line_;
  bool any_pair_makes_texts_only_inside_ = false;

  // Decides which occurrences of one run, window_[first, end), are replaced, and adds them to
  // replaced_.
  void settle_run(std::size_t first, std::size_t end);
  // Appends to `to` the line written anew with the occurrences of replaced_ (place, then pair
  // position, in order of place, apart), `size` bytes long.
  line_rewriting write_replaced(std::string_view line, const replacement_list& list,
                                std::size_t size, std::span<pair_tally> tallies, std::string& to);

  // A change that a pair made: outside [begin, end_before + growth) the line is as
  // it was, the part after it moved by `growth` (modulo the size's type, as a shrinking line
  // makes it); `made_no_text` when the pair's replacement can make no occurrence of any text.
  struct line_change {
    std::size_t begin;
    std::size_t end_before;
    std::size_t growth;
    bool made_no_text;
  };
  // A search text found in this line: where its first occurrence may be, no earlier, as of
  // the first `changes_seen` changes. Its pairs search from there rather than from the line's
  // start.
  struct text_in_line {
    std::uint32_t text;
    std::uint32_t changes_seen;
    std::size_t searched_from;
  };
  // Where a text of `length` bytes may first occur in the line as the changes left it.
  std::size_t where_to_search_from(text_in_line& text, std::size_t length) const;

  // False when `line`, the line as the changes left it, cannot hold `text`: it lacks one of
  // its bytes side by side (or its byte, for a text of one). What the line holds is looked at
  // again only after a change.
  bool line_may_hold(std::string_view line, std::string_view text);
  // That look pays for itself where at least this many pairs are still to come over a line
  // at least this long.
  static constexpr std::size_t least_pairs_for_a_look_at_the_bytes = 8;
  static constexpr std::size_t shortest_line_for_a_look_at_the_bytes = 1024;
  std::vector<std::uint64_t> byte_pairs_held_;
  unsigned char bytes_held_[256] = {};
  // How many changes the line had when its bytes, and its byte pairs, were last looked at.
  static constexpr std::size_t not_looked_at = std::numeric_limits<std::size_t>::max();
  std::size_t bytes_seen_at_changes_ = not_looked_at;
  std::size_t byte_pairs_seen_at_changes_ = not_looked_at;

  // The texts that a walk of the block found in the line at hand, if it was walked so: given
  // for as long as a texts_given lives.
  class texts_given {
   public:
    texts_given(line_rewriter& rewriter, std::span<const texts_in_lines::text_found> found,
                std::size_t line_begins);
    ~texts_given();
    texts_given(const texts_given&) = delete;
    texts_given& operator=(const texts_given&) = delete;

   private:
    line_rewriter& rewriter_;
  };
  std::span<const texts_in_lines::text_found> texts_given_;
  std::size_t texts_given_from_ = 0;
  bool texts_given_in_ = false;

  // The line as it was, kept only once a pair applies and only for lines up to
  // longest_line_kept: most lines are never copied.
  std::string line_before_;
  // The texts found in this line, each brought in once, and for each text of the list its
  // place there if it is one of them: a word for each text of the list, whatever its size,
  // and nothing to clear between lines.
  std::vector<text_in_line> texts_of_line_;
  std::vector<std::uint32_t> place_in_line_;
  // A bit for each text of the list, set where it is among the texts of this line: most
  // reports of a text by the walk are of one already brought in, told so by a word or two
  // that stay near. The bits of a line are taken away at the start of the next.
  std::vector<std::uint64_t> brought_;
  // The changes made to this line so far.
  std::vector<line_change> changes_;
  rewriting_bounds bounds_;
  const replacement_list* list_ = nullptr;
  std::uint64_t list_version_ = 0;
  // The pairs still to look at for this line, taken first in list order: a heap while they
  // are few, a bit for each pair of the list once they are many (a long line that holds
  // thousands of the list's texts), so that each costs a few nanoseconds either way. Each
  // pair brought in comes after the last one taken.
  class pairs_to_look_at {
   public:
    void clear(std::size_t pairs_in_list);
    void add(std::uint32_t position);
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    std::uint32_t take_first();

   private:
    std::vector<std::uint32_t> heap_;
    std::vector<std::uint64_t> bits_;
    std::size_t words_ = 0;
    // The word of bits_ that holds the first pair still to take.
    std::size_t first_word_ = 0;
    std::size_t count_ = 0;
    bool in_bits_ = false;
    static constexpr std::size_t words_of_a_short_list = 8;
  };
  pairs_to_look_at candidates_;
  rewriting_scratch scratch_;
  // The one pass's working space. An occurrence the walk found, with the position of the pair
  // that comes first to its text; and a run of them, each overlapping one before it, that an
  // occurrence still to come may join: its first in window_, and where the last of it ends.
  struct found_occurrence {
    std::uint32_t place;
    std::uint32_t end;
    std::uint32_t pair_position;
    bool replaced;
  };
  // An occurrence as replaced_ holds it: place, then pair position.
  static std::uint64_t replaced_key(const found_occurrence& each) {
    return std::uint64_t{each.place} << 32 | each.pair_position;
  }
  // Whether the pairs take `one` before `other`: in list order, and left to right.
  static bool taken_before(const found_occurrence& one, const found_occurrence& other) {
    return one.pair_position != other.pair_position ? one.pair_position < other.pair_position
                                                    : one.place < other.place;
  }
  struct open_run {
    std::uint32_t first;
    std::uint32_t end;
  };
  // The occurrences of the runs not settled yet, in the order the walk found them (of their
  // end); those runs; the occurrences of a run as the pairs take them (pair position, then
  // order found); the bytes of a run already replaced (a bit each); and the occurrences
  // replaced, by place.
  std::vector<found_occurrence> window_;
  std::vector<open_run> runs_;
  std::vector<std::uint64_t> in_list_order_;
  std::vector<std::uint64_t> bytes_replaced_;
  std::vector<std::uint64_t> replaced_;
  // The texts of a line that no walk of a block gave, found by its own walk.
  std::vector<texts_in_lines::text_found> walked_;
};

// Two 64-bit hashes of the bytes, for telling whether a line too long to copy came back to
// what it was: a change goes unseen only once in 2^128 lines.
struct text_fingerprint {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  bool operator==(const text_fingerprint&) const = default;
};
text_fingerprint fingerprint_of(std::string_view text);

#endif  // REPLACE_BY_LIST_LINE_REWRITING_H_
