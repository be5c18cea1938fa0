#include "replacement_pass.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "current_replacement_list.h"
#include "line_reader.h"
#include "line_rewriting.h"
#include "second_thread.h"
#include "working_files.h"

namespace {

// The benchmark's one-thread form (REPLACE_BY_LIST_ONE_THREAD), timed beside the program to
// show what the second thread gains: the machine's processors never give it one.
#ifdef REPLACE_BY_LIST_ONE_THREAD
constexpr bool the_machine_may_give_a_second_thread = false;
#else
constexpr bool the_machine_may_give_a_second_thread = true;
#endif  // REPLACE_BY_LIST_ONE_THREAD

line_end end_to_write(output_line_ends line_ends, line_end end_read, line_end previous_end) {
  if (line_ends == output_line_ends::carriage_return_line_feed)
    return line_end::carriage_return_line_feed;
  return end_read == line_end::none ? previous_end : end_read;
}

std::string_view text_of(line_end end) {
  return end == line_end::carriage_return_line_feed ? "\r\n" : "\n";
}

// Appends whole lines as read, with their ends, as output: as they are, or each ended by
// CR LF. Throws std::bad_alloc, and then `to` is as it was.
void append_lines_as_output(std::string& to, std::string_view lines, output_line_ends line_ends) {
  if (line_ends == output_line_ends::as_read) {
    to += lines;
    return;
  }
  const std::size_t size_before = to.size();
  try {
    to.reserve(to.size() + lines.size() + lines.size() / 2);
    std::string_view line;
    while (!lines.empty()) {
      const std::size_t line_feed = lines.find('\n');
      line = lines.substr(0, line_feed);
      lines.remove_prefix(line_feed + 1);
      to += line;
      to += line.empty() || line.back() != '\r' ? "\r\n" : "\n";
    }
  } catch (const std::bad_alloc&) {
    to.resize(size_before);
    throw;
  }
}

// A line far longer than the others leaves buffers of its size behind; past this size they
// go back to the system rather than staying for the rest of the pass.
constexpr std::size_t usual_line_memory = std::size_t{1} << 22;

void give_back_what_a_long_line_took(std::string& buffer) {
  if (buffer.capacity() > usual_line_memory && buffer.capacity() > 4 * buffer.size())
    std::string().swap(buffer);
}

// Output waiting for its write stays below this, whatever the rewriting makes of the lines.
constexpr std::size_t most_output_held = std::size_t{1} << 20;

// A large list is read whole at every look; a block of text twice its size keeps the looks
// (a read and a comparison, at the speed of memory) a small part of the pass, and the
// memory of a large dictionary small.
std::size_t block_size_for_a_list_of(std::size_t list_size) {
  return std::min<std::size_t>(2 * list_size, std::size_t{1} << 23);
}

// The rewritten lines on their way to output.txt, which holds whole lines only: a write
// that fails part way (a full disk, a quota) is cut back to the last whole line.
class pending_output {
 public:
  pending_output(const owned_file& file, pass_watcher& watcher) : file_(file), watcher_(watcher) {}

  // Adds a line, after `before` (the byte-order mark that the first line kept out of its
  // text). Throws std::bad_alloc, and then holds what it held before.
  void add(std::string_view line, line_end end, std::string_view before = {}) {
    const std::string_view ending = text_of(end);
    bytes_.reserve(bytes_.size() + before.size() + line.size() + ending.size());
    bytes_ += before;
    bytes_ += line;
    bytes_ += ending;
    ++lines_;
  }

  // Adds `count` whole lines as read, with their ends: as they are, or each ended by CR LF.
  // Throws std::bad_alloc, and then holds what it held before.
  void add_lines(std::string_view lines, std::size_t count, output_line_ends line_ends) {
    append_lines_as_output(bytes_, lines, line_ends);
    lines_ += count;
  }

  bool too_much_held() const { return bytes_.size() >= most_output_held; }
  std::size_t room_left() const {
    return most_output_held - std::min(bytes_.size(), most_output_held);
  }

  // Writes what is held with one call.
  std::optional<working_file_failure> write() {
    auto failure = write_lines(bytes_, lines_);
    lines_ = 0;
    bytes_.clear();
    if (bytes_.capacity() > 2 * most_output_held) std::string().swap(bytes_);
    return failure;
  }

  // Writes what is held, then `count` whole lines of output made elsewhere, as they are,
  // each with one call.
  std::optional<working_file_failure> write_also(std::string_view lines, std::size_t count) {
    if (auto failure = write()) return failure;
    return write_lines(lines, count);
  }

  std::size_t lines_written() const { return written_lines_; }

 private:
  std::optional<working_file_failure> write_lines(std::string_view bytes, std::size_t count) {
    if (bytes.empty()) return std::nullopt;
    forget_last_system_failure();
    const std::size_t written = write_to_file(file_, bytes.data(), bytes.size());
    if (written < bytes.size()) {
      working_file_failure failure =
          failure_of_last_call(output_txt, working_file_operation::write);
      // The lines that made it whole stay; the torn one goes, and where it cannot (a FIFO, a
      // file system that refuses), the user is told that it may be there.
      const std::string_view whole = bytes.substr(0, written);
      const std::size_t end_of_whole_lines = whole.rfind('\n') + 1;  // 0 when there is none
      if (end_of_whole_lines != written &&
          !cut_file_back_to(file_, written_bytes_ + end_of_whole_lines))
        failure.last_line_may_be_torn = true;
      written_bytes_ += end_of_whole_lines;
      written_lines_ += static_cast<std::size_t>(
          std::count(whole.begin(), whole.begin() + end_of_whole_lines, '\n'));
      return failure;
    }
    written_bytes_ += bytes.size();
    written_lines_ += count;
    watcher_.output_written(bytes);
    return std::nullopt;
  }

  const owned_file& file_;
  pass_watcher& watcher_;
  std::string bytes_;
  std::size_t lines_ = 0;
  std::size_t written_lines_ = 0;
  std::uint64_t written_bytes_ = 0;
};

// A block's lines are walked this many bytes at a time, at most: what the walk finds of a
// large block, with a list of many short texts, would take a few times its size. A line
// longer than that is walked alone, as a line that blocks do not hold whole is.
constexpr std::size_t most_lines_walked_at_once = std::size_t{1} << 16;

// The first lines of `lines`, whole lines each ended by a line feed, to walk at once: up to
// `most` bytes or the end of the first line.
std::size_t first_lines_within(std::string_view lines, std::size_t most) {
  if (lines.size() <= most) return lines.size();
  const std::size_t line_feed = lines.find('\n', most - 1);
  return line_feed == std::string_view::npos ? lines.size() : line_feed + 1;
}

// Finds the texts of the next lines of `lines` (whole lines, each ended by a line feed) that
// are walked at once: up to most_lines_walked_at_once bytes of them, or a first line longer
// than that, told as walked alone. Returns how many bytes those lines take.
std::size_t find_in_the_next_lines(const search_text_index& index, std::string_view lines,
                                   texts_in_lines& found) {
  const std::size_t first_line_feed = lines.find('\n');
  if (first_line_feed >= most_lines_walked_at_once) {
    found.texts.clear();
    found.lines.assign(1, {0, first_line_feed + 1, 0, true});
    return first_line_feed + 1;
  }
  const std::size_t size = first_lines_within(lines, most_lines_walked_at_once);
  index.find_in_lines(lines.substr(0, size), found);
  return size;
}

// Below this many bytes of whole lines, a block is rewritten on one thread: starting a second
// one would cost more than it saves, and a pipe fed a line at a time never comes near it.
constexpr std::size_t least_lines_for_two_threads = std::size_t{1} << 17;

// Blocks of this size, once the second thread is started, give each side some milliseconds
// of work for each hand-over, and take a few megabytes more (the block, the other part's
// output and records).
constexpr std::size_t block_size_on_two_threads = std::size_t{1} << 21;

// Lines rewritten on the second thread, in order, for the pass to hand on as if it had
// rewritten them itself: the output of the part's lines, whole with their ends, ready to be
// written, and of each line that holds a search text, where it is in the part, its rewriting
// and how many lines without one come before it; the pass tells the watcher of them all and
// writes the output as it is. The part stops early (the pass then rewrites the rest itself)
// when its records or its output would grow past their bounds, at a stop, or when memory
// runs out, which the pass then reports at the line that needed it.
class alignas(64) lines_rewritten_aside {
 public:
  explicit lines_rewritten_aside(const rewriting_bounds& bounds) : rewriter_(bounds) {}

  // The records of this many lines take at most a megabyte.
  static constexpr std::size_t most_lines = std::size_t{1} << 16;

  // Before the thread starts: throws std::bad_alloc.
  void prepare(std::string_view lines, const replacement_list& list, std::size_t pairs_counted,
               const pass_stop& stop, output_line_ends line_ends) {
    lines_ = lines;
    line_ends_ = line_ends;
    unchanged_since_the_last_ = 0;
    list_ = &list;
    stop_ = &stop;
    rewritten_.clear();
    lines_done_ = 0;
    tallies_.assign(pairs_counted, pair_tally{});
    output_.clear();
    // Room for what most lists make of the part, so that the output is not held in twice
    // the room it needs.
    output_.reserve(lines.size() + lines.size() / 8);
    out_of_memory_ = false;
    too_long_.reset();
  }

  // What the second thread runs.
  static void rewrite_the_part(void* aside) noexcept {
    static_cast<lines_rewritten_aside*>(aside)->rewrite();
  }

  // A line as the second thread left it: where it begins and ends (after its line feed) in
  // the part, how long it is as read (without its end), and the lines without a search text
  // between it and the line before.
  struct rewritten_line {
    std::size_t begins;
    std::size_t ends;
    std::size_t length_read;
    line_rewriting rewriting;
    std::size_t unchanged_before;
  };
  std::span<const rewritten_line> lines() const { return rewritten_; }
  std::span<const pair_tally> tallies() const { return tallies_; }
  std::string_view output() const { return output_; }
  // How many bytes of the part the output covers: the part ends there.
  std::size_t lines_done() const { return lines_done_; }
  // How many lines without a search text end the part, after the last line rewritten.
  std::size_t unchanged_after() const { return unchanged_since_the_last_; }
  bool out_of_memory() const { return out_of_memory_; }
  // The pair that would have made the line after the last one too long.
  const std::optional<line_too_long>& too_long() const { return too_long_; }

  // Memory the last part took beyond what a usual one needs.
  void give_back_more_than(std::size_t usual) {
    rewriter_.give_back_more_than(usual);
    give_back_what_a_long_line_took(line_);
    if (output_.capacity() > usual) std::string().swap(output_);
  }

 private:
  void rewrite() noexcept {
    const std::size_t most_output = lines_.size() + most_output_held;
    try {
      while (lines_done_ < lines_.size()) {
        const std::size_t piece_begins = lines_done_;
        const std::string_view piece = lines_.substr(
            piece_begins,
            find_in_the_next_lines(list_->index(), lines_.substr(piece_begins), found_));
        for (std::size_t each = 0; each < found_.lines.size(); ++each) {
          const texts_in_lines::line& found = found_.lines[each];
          if (rewritten_.size() >= most_lines || output_.size() >= most_output ||
              (stop_->requested && stop_->requested()))
            return;
          pass_on_unchanged_up_to(piece_begins + found.begins);
          std::size_t length_read;
          const line_end end_read = cut_line_end(
              piece.substr(found.begins, found.ends - 1 - found.begins), true, length_read);
          line_.assign(piece.substr(found.begins, length_read));
          try {
            const line_rewriting rewriting =
                found.walked_alone ? rewriter_.rewrite(line_, *list_, tallies_)
                                   : rewriter_.rewrite_found(line_, *list_, tallies_,
                                                             found_.texts_of(each), found.begins);
            rewriter_.give_back_more_than(usual_line_memory);
            const std::string_view end = text_of(end_to_write(line_ends_, end_read, end_read));
            output_.reserve(output_.size() + line_.size() + end.size());
            rewritten_.push_back({piece_begins + found.begins, piece_begins + found.ends,
                                  length_read, rewriting, unchanged_since_the_last_});
            output_ += line_;
            output_ += end;
          } catch (const line_too_long& too_long) {
            too_long_ = too_long;
            return;
          } catch (const rewriting_stopped&) {
            // The pass sees the stop too, and keeps only its own lines.
            return;
          }
          unchanged_since_the_last_ = 0;
          lines_done_ = piece_begins + found.ends;
        }
        pass_on_unchanged_up_to(piece_begins + piece.size());
      }
    } catch (const std::bad_alloc&) {
      out_of_memory_ = true;
    }
  }

  // The lines from where the output ends up to `offset`, which hold no search text, go to
  // the output as they are. Throws std::bad_alloc, and then holds what it held.
  void pass_on_unchanged_up_to(std::size_t offset) {
    if (offset == lines_done_) return;
    const std::string_view unchanged = lines_.substr(lines_done_, offset - lines_done_);
    append_lines_as_output(output_, unchanged, line_ends_);
    unchanged_since_the_last_ +=
        static_cast<std::size_t>(std::count(unchanged.begin(), unchanged.end(), '\n'));
    lines_done_ = offset;
  }

  std::string_view lines_;
  output_line_ends line_ends_ = output_line_ends::as_read;
  std::size_t unchanged_since_the_last_ = 0;
  const replacement_list* list_ = nullptr;
  const pass_stop* stop_ = nullptr;
  line_rewriter rewriter_;
  std::string line_;
  texts_in_lines found_;
  std::vector<rewritten_line> rewritten_;
  std::size_t lines_done_ = 0;
  std::vector<pair_tally> tallies_;
  std::string output_;
  bool out_of_memory_ = false;
  std::optional<line_too_long> too_long_;
};

// One pass, its state kept across lines and blocks: everything that holds text lives as long
// as the pass, so that a warmed-up pass allocates nothing.
class pass_over_the_lines {
 public:
  pass_over_the_lines(const owned_file& input, const owned_file& output,
                      current_replacement_list& list, output_line_ends line_ends,
                      pass_watcher& watcher, const pass_stop& stop, pass_threads threads,
                      std::size_t longest_line)
      : input_size_(size_of_open_file(input)),
        // Only a pipe, a FIFO or a device, which have no size, make a read wait.
        input_(input, line_reader::usual_block_size,
               input_size_ ? nullptr : stop.wakes_a_waiting_read),
        output_(output, watcher),
        list_(list),
        rewriter_(rewriting_bounds{longest_line, stop.requested}),
        line_ends_(line_ends),
        watcher_(watcher),
        stop_(stop),
        two_threads_(threads == pass_threads::two ||
                     (threads == pass_threads::as_the_machine_allows &&
                      the_machine_may_give_a_second_thread && processors_for_this_process() > 1)),
        aside_(rewriting_bounds{longest_line, stop.requested}),
        longest_line_(longest_line) {}

  std::optional<working_file_failure> run(const pass_progress& progress) {
    // Memory may run out anywhere on the way of a line, whatever its length: in the block
    // reader, the started line, the list, the rewriting, the watcher or the output held.
    // This is the one place where that becomes the failure of the line at hand.
    try {
      line_reader::block block = next_block();
      if (block == line_reader::block::interrupted) return stopped();
      if (block == line_reader::block::failed) return failure_to_read_input_txt();
      if (auto failure = watcher_.text_begins(input_.unread())) return failure;
      // The list as it is for the first lines, read even when there are none, for what the
      // user is told about it.
      if (auto failure = look_at_the_list(1)) return failure;
      for (;;) {
        if (block == line_reader::block::failed) return failure_to_read_input_txt();
        // A stop is asked between lines, so that it comes at once whatever the block and the
        // list.
        while (!stop_requested()) {
          if (auto failure = rewrite_the_whole_lines_of_the_block()) return failure;
          // A line begun in an earlier block, or the last one, without a line feed.
          if (stop_requested() || !input_.take_line(line_)) break;
          if (auto failure = rewrite_the_line_taken()) return failure;
        }
        if (stop_requested()) return stopped();
        // What is rewritten goes out before a read that may wait, so that a line that came
        // through a pipe is in output.txt at once.
        if (auto failure = output_.write()) return failure;
        if (progress) progress(input_.bytes_read(), input_size_.value_or(0));
        if (block == line_reader::block::end_of_file) break;
        // Once two threads share the blocks, larger ones: the other thread may take a
        // millisecond to wake, which is then a small part of its share.
        if (other_thread_) input_.read_at_least(block_size_on_two_threads);
        block = next_block();
        if (block == line_reader::block::interrupted) return stopped();
        list_looked_at_ = false;
      }
    } catch (const std::bad_alloc&) {
      // Writing what is held needs no more memory.
      return after_writing_what_is_held(failure_for_want_of_memory());
    } catch (const line_too_long& too_long) {
      return after_writing_what_is_held(failure_for_a_line_too_long(too_long));
    } catch (const rewriting_stopped&) {
      // The line half rewritten is not written.
      line_in_hand_ = false;
      return stopped();
    }
    watcher_.pass_ended(list_.list(), ending(false));
    return std::nullopt;
  }

 private:
  // A signal the program does not stop for only interrupts the wait.
  line_reader::block next_block() {
    line_reader::block block;
    do {
      block = input_.read_block();
    } while (block == line_reader::block::interrupted && !stop_requested());
    return block;
  }

  // One look at the list for the lines a block completes, at the first of them.
  std::optional<working_file_failure> look_at_the_list(std::size_t line_number) {
    needing_memory_ = needing_memory::the_list;
    if (auto failure = list_.bring_up_to_date(line_number)) return failure;
    list_looked_at_ = true;
    if (list_.list().version() != version_told_) {
      version_told_ = list_.list().version();
      if (auto failure = watcher_.list_taken(list_.list())) return failure;
    }
    needing_memory_ = needing_memory::a_line;
    // A large list is read whole at every look: a block of text of twice its size, at least.
    input_.read_at_least(block_size_for_a_list_of(list_.list().bytes().size()));
    return std::nullopt;
  }

  // The line in line_, with its texts when a walk of its block found them.
  std::optional<working_file_failure> rewrite_the_line_taken(
      std::optional<std::pair<std::span<const texts_in_lines::text_found>, std::size_t>>
          texts_found = std::nullopt) {
    line_taken(line_);
    if (!list_looked_at_)
      if (auto failure = look_at_the_list(line_number_)) return after_writing_what_is_held(failure);
    // The byte-order mark of input.txt is not text: no pair reaches into it, and it goes to
    // output.txt as it came. The line after it is walked again, alone: what the walk of the
    // block found there counted the mark's bytes.
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    const bool mark_kept_out = line_number_ == 1 && line_.starts_with(mark);
    if (mark_kept_out) {
      line_.erase(0, mark.size());
      texts_found.reset();
    }
    const line_rewriting rewriting =
        texts_found ? rewriter_.rewrite_found(line_, list_.list(), watcher_.tallies_by_pair(),
                                              texts_found->first, texts_found->second)
                    : rewriter_.rewrite(line_, list_.list(), watcher_.tallies_by_pair());
    // The rewriting's working space goes before the output copies a long line.
    rewriter_.give_back_more_than(usual_line_memory);
    auto failure = line_rewritten(rewriting, line_, mark_kept_out ? mark : std::string_view());
    give_back_what_a_long_line_took(line_);
    return failure;
  }

  // The one way of every line, whichever thread rewrites it: taken, it is numbered and told
  // to the watcher as read; rewritten, it is told again, gets its end and joins the output.
  void line_taken(std::string_view as_read) {
    ++line_number_;
    line_in_hand_ = true;
    watcher_.line_read(line_number_, as_read);
  }
  std::optional<working_file_failure> line_rewritten(const line_rewriting& rewriting,
                                                     std::string_view rewritten,
                                                     std::string_view before = {}) {
    watcher_.line_rewritten(rewriting);
    const line_end end = end_to_write(line_ends_, input_.end_of_last_line(), previous_end_);
    output_.add(rewritten, end, before);
    line_in_hand_ = false;
    previous_end_ = end;
    if (output_.too_much_held()) return output_.write();
    return std::nullopt;
  }

  // The lines that the block in hand holds whole, after the list is looked at for the first
  // of them: on two threads where there are enough of them.
  std::optional<working_file_failure> rewrite_the_whole_lines_of_the_block() {
    while (!input_.whole_lines_unread().empty() && !stop_requested()) {
      if (!list_looked_at_)
        if (auto failure = look_at_the_list(line_number_ + 1))
          return after_writing_what_is_held(failure);
      const std::string_view lines = input_.whole_lines_unread();
      if (!two_threads_ || lines.size() < least_lines_for_two_threads)
        return rewrite_the_lines_here(lines.size());
      if (auto failure = rewrite_lines_on_two_threads(lines)) return failure;
    }
    return std::nullopt;
  }

  // Rewrites the next `bytes` bytes of whole lines: one walk over them all finds the lines
  // that hold a search text, each then taken and rewritten on its own; the lines between
  // go on as they are. Returns early at a stop.
  std::optional<working_file_failure> rewrite_the_lines_here(std::size_t bytes) {
    // A stop is asked before each piece walked, and before each line that holds a text.
    while (bytes != 0 && !stop_requested()) {
      const std::size_t piece =
          find_in_the_next_lines(list_.list().index(), input_.unread().substr(0, bytes), found_);
      const std::size_t unread_before = input_.unread().size();
      const auto taken = [&] { return unread_before - input_.unread().size(); };
      for (std::size_t each = 0; each < found_.lines.size(); ++each) {
        if (stop_requested()) return std::nullopt;
        const std::size_t begins = found_.lines[each].begins;
        if (auto failure = pass_on_unchanged(begins - taken())) return failure;
        input_.take_line(line_);
        if (auto failure = rewrite_the_line_taken(
                found_.lines[each].walked_alone
                    ? std::nullopt
                    : std::optional(std::pair(found_.texts_of(each), begins))))
          return failure;
      }
      if (auto failure = pass_on_unchanged(piece - taken())) return failure;
      bytes -= piece;
    }
    return std::nullopt;
  }

  // Whole lines that hold no search text, the next `bytes` bytes: told to the watcher and put
  // in the output together, as much as the output held has room for at a time.
  std::optional<working_file_failure> pass_on_unchanged(std::size_t bytes) {
    while (bytes != 0) {
      // What fills the output held up to its bound, or at least a line.
      const std::size_t piece_size = first_lines_within(
          input_.unread().substr(0, bytes), std::max<std::size_t>(1, output_.room_left()));
      const std::string_view piece = input_.unread().substr(0, piece_size);
      const std::size_t count =
          static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
      output_.add_lines(piece, count, line_ends_);
      input_.take_whole_lines(piece_size);
      watcher_.lines_passed_unchanged(line_number_ + 1, piece);
      line_number_ += count;
      previous_end_ = end_to_write(line_ends_, input_.end_of_last_line(), previous_end_);
      bytes -= piece_size;
      if (output_.too_much_held())
        if (auto failure = output_.write()) return failure;
    }
    return std::nullopt;
  }

  // Splits the whole lines of the block: this thread rewrites the first part while the second
  // thread rewrites the next, whose lines are then handed on here in order, as if rewritten
  // here (the same calls to the watcher, the same output). What the second thread leaves of
  // its part is left to the lines after.
  std::optional<working_file_failure> rewrite_lines_on_two_threads(std::string_view lines) {
    const std::size_t split =
        lines.find('\n', lines.size() * (share_denominator - other_share_) / share_denominator) + 1;
    if (split >= lines.size()) return rewrite_the_lines_here(lines.size());
    aside_.prepare(lines.substr(split), list_.list(), watcher_.tallies_by_pair().size(), stop_,
                   line_ends_);
    if (!other_thread_) other_thread_.emplace();
    other_thread_->start(&lines_rewritten_aside::rewrite_the_part, &aside_);
    bool taken_back = false;
    bool other_done_first = false;
    {
      // Settled on the way out, a failure or a thrown std::bad_alloc included: the other
      // part is taken back if the other thread has not begun it, and waited for if it has
      // (it is in the block, which stays until the next read).
      const struct settling {
        second_thread& thread;
        bool& taken_back;
        ~settling() {
          taken_back = thread.take_back();
          if (!taken_back) thread.wait();
        }
      } settles_the_other_part{*other_thread_, taken_back};
      if (auto failure = rewrite_the_lines_here(split)) return failure;
      // A stop keeps only the lines rewritten here, the start of the result: the pass ends
      // where it looks for its next line.
      if (stop_requested()) return std::nullopt;
      other_done_first = other_thread_->has_done_its_work();
    }
    share_the_next_part_by(taken_back, other_done_first);
    // The other thread got no processor while this one rewrote its own part (the machine is
    // busy with other work): rather than wait for it, the pass goes on with the other part's
    // lines itself, and offers the other thread a smaller share of what is left.
    if (taken_back) return std::nullopt;
    const std::span<pair_tally> tallies = watcher_.tallies_by_pair();
    const std::span<const pair_tally> tallies_aside = aside_.tallies();
    for (std::size_t pair = 0; pair < tallies.size() && pair < tallies_aside.size(); ++pair) {
      tallies[pair].replacements += tallies_aside[pair].replacements;
      tallies[pair].lines_replaced_once_each += tallies_aside[pair].lines_replaced_once_each;
    }
    // Its lines are told to the watcher as if rewritten here, and its output, whole lines
    // ready as they are, goes out after what this thread's lines made.
    const std::string_view part = input_.unread().substr(0, aside_.lines_done());
    std::size_t told = 0;
    std::size_t lines_handed_on = 0;
    const auto tell_unchanged = [&](std::size_t up_to, std::size_t count) {
      if (up_to == told) return;
      watcher_.lines_passed_unchanged(line_number_ + 1, part.substr(told, up_to - told));
      line_number_ += count;
      lines_handed_on += count;
    };
    for (const lines_rewritten_aside::rewritten_line& line : aside_.lines()) {
      tell_unchanged(line.begins, line.unchanged_before);
      line_taken(part.substr(line.begins, line.length_read));
      watcher_.line_rewritten(line.rewriting);
      line_in_hand_ = false;
      told = line.ends;
      ++lines_handed_on;
    }
    tell_unchanged(part.size(), aside_.unchanged_after());
    input_.take_whole_lines(part.size());
    if (!part.empty())
      previous_end_ = end_to_write(line_ends_, input_.end_of_last_line(), previous_end_);
    if (auto failure = output_.write_also(aside_.output(), lines_handed_on)) return failure;
    aside_.give_back_more_than(usual_line_memory);
    // The line it had no memory for, or that grew too long, the next one, fails as it would
    // have here.
    if (aside_.out_of_memory()) throw std::bad_alloc();
    if (aside_.too_long()) throw *aside_.too_long();
    return std::nullopt;
  }

  // The other thread's share of the next part, from how the last one went: without a clock,
  // a side that waits for the other says the shares were uneven. Smaller at once when the
  // pass waited (the other thread had less of a processor than the pass), by half when it
  // never began its part; larger by a step when it was done first. On a busy machine the
  // pass thus seldom waits; on an idle one the parts stay even.
  void share_the_next_part_by(bool taken_back, bool other_done_first) {
    if (taken_back)
      other_share_ = std::max(least_other_share, other_share_ / 2);
    else if (!other_done_first)
      other_share_ = std::max(least_other_share, other_share_ - 2);
    else
      other_share_ = std::min(most_other_share, other_share_ + 1);
  }

  // A failure at a line, or a stop: the lines before it reach output.txt first.
  std::optional<working_file_failure> after_writing_what_is_held(
      std::optional<working_file_failure> failure) {
    auto write_failure = output_.write();
    return write_failure ? write_failure : failure;
  }

  std::optional<working_file_failure> stopped() {
    auto failure = output_.write();
    watcher_.pass_ended(list_.list(), ending(true));
    return failure;
  }

  bool stop_requested() const { return stop_.requested && stop_.requested(); }

  static working_file_failure failure_to_read_input_txt() {
    return failure_of_last_call(input_txt, working_file_operation::read);
  }

  working_file_failure failure_for_want_of_memory() const {
    const std::size_t failing_line = line_in_hand_ ? line_number_ : line_number_ + 1;
    if (needing_memory_ == needing_memory::the_list)
      return {list_txt,    working_file_operation::read, failure_cause::out_of_memory, 0, nullptr,
              failing_line};
    return {
        input_txt,   working_file_operation::rewrite_line, failure_cause::out_of_memory, 0, nullptr,
        failing_line};
  }

  working_file_failure failure_for_a_line_too_long(const line_too_long& too_long) const {
    working_file_failure failure{input_txt, working_file_operation::rewrite_line,
                                 failure_cause::line_too_long};
    failure.line_number = line_in_hand_ ? line_number_ : line_number_ + 1;
    failure.list_line_number = list_.list().pairs()[too_long.pair_position].line_number;
    failure.longest_line = longest_line_;
    return failure;
  }

  pass_ending ending(bool stopped) const {
    return {input_.bytes_read(), output_.lines_written(), stopped,
            list_.first_line_with_a_list_still_being_written(), list_.held_for_a_while()};
  }

  const std::optional<std::uint64_t> input_size_;
  line_reader input_;
  pending_output output_;
  current_replacement_list& list_;
  line_rewriter rewriter_;
  const output_line_ends line_ends_;
  pass_watcher& watcher_;
  const pass_stop& stop_;
  const bool two_threads_;
  lines_rewritten_aside aside_;
  const std::size_t longest_line_;
  // Started at the first block large enough; ends, after its work, before aside_ goes.
  std::optional<second_thread> other_thread_;
  // The other thread's share of the lines split, in 64ths: a little more than half at first,
  // since the pass also hands on the other's lines.
  static constexpr std::size_t share_denominator = 64;
  static constexpr std::size_t least_other_share = 4;
  static constexpr std::size_t most_other_share = 40;
  std::size_t other_share_ = 34;
  std::string line_;
  // The lines of the block in hand that hold a search text, and their texts.
  texts_in_lines found_;
  line_end previous_end_ = line_end::line_feed;
  std::size_t line_number_ = 0;
  std::uint64_t version_told_ = 0;
  bool list_looked_at_ = false;
  // Where memory ran out, if it does: in the list, or in the line being read or rewritten.
  enum class needing_memory { the_list, a_line };
  needing_memory needing_memory_ = needing_memory::a_line;
  bool line_in_hand_ = false;
};

}  // namespace

std::optional<working_file_failure> run_replacement_pass(
    const owned_file& input, const owned_file& output, current_replacement_list& list,
    output_line_ends line_ends, pass_watcher& watcher, const pass_progress& progress,
    const pass_stop& stop, pass_threads threads, std::size_t longest_line) {
  // The pass's own memory (its block, the second thread's part) is taken before its first
  // line: memory that runs out there is the failure of that line, as anywhere on its way.
  std::optional<pass_over_the_lines> pass;
  try {
    pass.emplace(input, output, list, line_ends, watcher, stop, threads, longest_line);
  } catch (const std::bad_alloc&) {
    return working_file_failure{
        input_txt, working_file_operation::rewrite_line, failure_cause::out_of_memory, 0, nullptr,
        1};
  }
  return pass->run(progress);
}
