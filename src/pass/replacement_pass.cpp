#include "replacement_pass.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "current_replacement_list.h"
#include "line_reader.h"
#include "memory_kept.h"
#include "named_file.h"
#include "part_rewriting.h"
#include "processors.h"
#include "second_thread.h"

namespace {

// The benchmark's one-thread form (REPLACE_BY_LIST_ONE_THREAD), timed beside the program to
// show what the workers gain: the machine's processors never give it one.
#ifdef REPLACE_BY_LIST_ONE_THREAD
constexpr bool the_machine_may_give_workers = false;
#else
constexpr bool the_machine_may_give_workers = true;
#endif  // REPLACE_BY_LIST_ONE_THREAD

// Output waiting for its write stays below this, whatever the rewriting makes of the lines.
constexpr std::size_t most_output_held = std::size_t{1} << 20;
// On one thread, whose output is written at once, half as much at a time: few writes, and
// little memory beside a large list's.
constexpr std::size_t most_output_at_once = most_output_held / 2;

// The threads share a block in parts of this size or so: a fraction of a millisecond of work,
// many for each thread, so that a thread slowed by the machine's other programs is made up for
// by the others. A block's whole lines of less than two parts go to no worker: waking one
// would cost more than it saves, and a pipe fed a line at a time never comes near it.
constexpr std::size_t part_size = std::size_t{1} << 16;

// The size of the blocks read, decided here alone: a quarter of a megabyte, few reads for any
// file and little memory; once workers share the blocks, that much for each rewriting thread,
// a millisecond of work or so for each hand-over and less than a megabyte more for each (its
// part of the block, its output); and for a large list, which is read whole at every look,
// its size (up to 4 MiB), which keeps the looks (a read compared with the list as it comes,
// at the speed of memory) a small part of the pass, and the memory of a large dictionary near
// its own size.
std::size_t block_size_for(std::size_t list_size, std::size_t rewriting_threads) {
  constexpr std::size_t usual = std::size_t{1} << 18;
  return std::max(
      {usual, rewriting_threads * usual, std::min<std::size_t>(list_size, std::size_t{1} << 22)});
}

// More threads than this gain nothing a text of lines could show, and each holds its part.
constexpr std::size_t most_rewriting_threads = 32;

// How many threads a text may be rewritten on, besides the processors: a worker holds a few
// megabytes (its stack, its part of the block, its output, its walk's notes), so one for each
// 16 MB of the longest line allowed (a quarter of the memory the process may have) leaves the
// lines what they need under a tight limit on memory; and one for each 512 KB of a text
// whose size is known, since a worker started for less costs more than it saves.
std::size_t threads_allowed(std::size_t longest_line, std::optional<std::uint64_t> text_size) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(
      {most_rewriting_threads, 1 + longest_line / (std::size_t{16} << 20),
       text_size ? 1 + *text_size / (std::uint64_t{1} << 19) : most_rewriting_threads}));
}

// The rewritten lines on their way to output.txt, which holds whole lines only: a write
// that fails part way (a full disk, a quota) is cut back to the last whole line.
class pending_output {
 public:
  pending_output(named_file file, pass_watcher& watcher)
      : file_(file.file), name_(file.name), watcher_(watcher) {}

  // Takes the output of a part's lines, to be written after what it holds by the next
  // write(), as it is: `bytes` gets the memory of one written before. Throws std::bad_alloc,
  // and then holds what it held before.
  void take(std::string& bytes, std::size_t lines) {
    if (bytes.empty() && lines == 0) return;
    if (used_ == held_.size()) held_.emplace_back();
    if (used_ == pieces_.size()) pieces_.emplace_back();
    held_[used_].bytes.swap(bytes);
    held_[used_].lines = lines;
    bytes_held_ += held_[used_].bytes.size();
    ++used_;
  }

  // Whether what is held has reached `bound` bytes.
  bool holds(std::size_t bound) const { return bytes_held_ >= bound; }

  // Writes what is held with one call (see write_pieces_to_file); the memory stays for the
  // outputs to come, but for a long line's.
  [[nodiscard]] std::optional<working_file_failure> write() {
    std::optional<working_file_failure> failure = write_what_is_held();
    forget_what_is_held();
    return failure;
  }

  // Writes what is held and then `bytes`, the output of a part's lines, with one call, as
  // take() and write() would; `bytes` keeps its memory, emptied, so that the output of a part
  // written at once is not held beside the room of the next. Throws std::bad_alloc, and then
  // holds what it held before, and `bytes` is as it was.
  [[nodiscard]] std::optional<working_file_failure> write_with(std::string& bytes,
                                                               std::size_t lines) {
    if (pieces_.size() == used_) pieces_.emplace_back();
    std::optional<working_file_failure> failure = write_what_is_held(bytes, lines);
    forget_what_is_held();
    bytes.clear();
    if (!keeps_its_memory(bytes.capacity())) std::string().swap(bytes);
    return failure;
  }

  std::size_t lines_written() const { return written_lines_; }

  // Once all is written: the memory of the outputs goes.
  void give_back() noexcept {
    held_ = {};
    pieces_ = {};
    used_ = 0;
    bytes_held_ = 0;
  }

 private:
  // What is held, and `last` after it (with room for it in pieces_).
  [[nodiscard]] std::optional<working_file_failure> write_what_is_held(std::string_view last = {},
                                                                       std::size_t last_lines = 0) {
    const std::size_t bytes = bytes_held_ + last.size();
    if (bytes == 0) return std::nullopt;
    std::size_t lines = last_lines;
    for (std::size_t each = 0; each < used_; ++each) {
      pieces_[each] = held_[each].bytes;
      lines += held_[each].lines;
    }
    std::size_t count = used_;
    if (!last.empty()) pieces_[count++] = last;
    const std::span<const std::string_view> pieces(pieces_.data(), count);
    forget_last_system_failure();
    const std::size_t written = write_pieces_to_file(file_, pieces);
    if (written == bytes) {
      written_bytes_ += written;
      written_lines_ += lines;
      for (const std::string_view each : pieces) watcher_.output_written(each);
      return std::nullopt;
    }
    working_file_failure failure = failure_of_last_call(name_, working_file_operation::write);
    // The lines that made it whole stay; the torn one goes, and where it cannot (a FIFO, a
    // file system that refuses), the user is told that it may be there.
    std::size_t end_of_whole_lines = 0;  // 0 when there is none
    std::size_t offset = 0;
    for (const std::string_view each : pieces) {
      if (offset >= written) break;
      const std::string_view made_it = each.substr(0, written - offset);
      const std::size_t last_line_feed = made_it.rfind('\n');
      if (last_line_feed != std::string_view::npos)
        end_of_whole_lines = offset + last_line_feed + 1;
      written_lines_ += static_cast<std::size_t>(std::count(made_it.begin(), made_it.end(), '\n'));
      offset += each.size();
    }
    if (end_of_whole_lines != written &&
        !cut_file_back_to(file_, written_bytes_ + end_of_whole_lines))
      failure.last_line_may_be_torn = true;
    written_bytes_ += end_of_whole_lines;
    return failure;
  }

  void forget_what_is_held() noexcept {
    for (std::size_t each = 0; each < used_; ++each) {
      held_[each].bytes.clear();
      if (!keeps_its_memory(held_[each].bytes.capacity())) std::string().swap(held_[each].bytes);
    }
    used_ = 0;
    bytes_held_ = 0;
  }

  const owned_file& file_;
  const char* name_;
  pass_watcher& watcher_;
  struct held {
    std::string bytes;
    std::size_t lines = 0;
  };
  // The outputs held, the first used_ of them; the others' memory is for the parts to come.
  std::vector<held> held_;
  std::vector<std::string_view> pieces_;
  std::size_t used_ = 0;
  std::size_t bytes_held_ = 0;
  std::size_t written_lines_ = 0;
  std::uint64_t written_bytes_ = 0;
};

// The parts of a block's whole lines, which the threads share: each thread takes the next
// part that none has taken, so that a thread that gets less of a processor (the machine is
// busy) takes fewer, and none is waited for while others are idle. What each part became,
// and on which thread, is taken in order once every thread is done with the block.
struct shared_parts {
  enum : unsigned char { not_rewritten, rewritten_here, rewritten_by_a_worker };

  // Rewrites parts until none is left, or until the output this thread made of the block
  // passes the lines it took by a megabyte: what the workers hold stays bounded whatever the
  // pairs make of the lines, and the parts left are rewritten on the pass's thread, in order,
  // with its output written as it goes.
  void rewrite(part_rewriter& rewriter, unsigned char on) noexcept {
    std::size_t taken = 0;
    std::size_t made = 0;
    // A thread that stops for its bound holds its output until the pass takes it, and no
    // more: the room of the long lines it rewrote goes back.
    const struct giving_back {
      part_rewriter& rewriter;
      const std::size_t& taken;
      const std::size_t& made;
      ~giving_back() {
        if (made > taken + most_output_held)
          rewriter.give_back_more_than(memory_kept_for_the_lines_to_come);
      }
    } gives_back{rewriter, taken, made};
    while (made <= taken + most_output_held) {
      const std::size_t each = next.fetch_add(1, std::memory_order_relaxed);
      if (each >= lines.size()) return;
      part_rewritten& result = results[each];
      result = rewriter.rewrite_lines(lines[each], *list, line_ends,
                                      lines[each].size() + most_output_held, std::move(result));
      rewritten_on[each] = on;
      taken += lines[each].size();
      made += result.output.size();
      // The parts after it are of no use once it ended the pass, and it says why on its own.
      if (result.ended_early) return;
    }
  }

  std::vector<std::string_view> lines;
  std::vector<part_rewritten> results;
  std::vector<unsigned char> rewritten_on;
  std::atomic<std::size_t> next{0};
  const replacement_list* list = nullptr;
  output_line_ends line_ends = output_line_ends::as_read;
};

// A thread beside the pass's. The thread goes first (it waits for the work it was given).
struct worker {
  explicit worker(const rewriting_bounds& bounds) : rewriter(bounds) {}
  static void rewrite(void* self) noexcept {
    worker& each = *static_cast<worker*>(self);
    each.parts->rewrite(each.rewriter, shared_parts::rewritten_by_a_worker);
  }

  part_rewriter rewriter;
  shared_parts* parts = nullptr;
  second_thread thread;
};

// One pass, its state kept across lines and blocks: everything that holds text lives as long
// as the pass, so that a warmed-up pass allocates nothing.
class pass_over_the_lines {
 public:
  pass_over_the_lines(named_file input, named_file output, current_replacement_list& list,
                      output_line_ends line_ends, pass_watcher& watcher, const pass_stop& stop,
                      std::size_t threads, std::size_t longest_line)
      : input_size_(size_of_open_file(input.file)),
        output_has_a_size_(size_of_open_file(output.file).has_value()),
        input_name_(input.name),
        // Only a pipe, a FIFO or a device, which have no size, make a read wait.
        input_(input.file, block_size_for(0, 1), input_size_ ? nullptr : stop.wakes_a_waiting_read),
        output_(output, watcher),
        list_(list),
        bounds_{longest_line, stop.requested},
        own_(bounds_),
        line_ends_(line_ends),
        watcher_(watcher),
        stop_(stop),
        threads_(threads != 0 ? std::min(most_rewriting_threads, threads)
                 : the_machine_may_give_workers
                     ? std::min(processors_for_this_process(),
                                threads_allowed(longest_line, input_size_))
                     : 1),
        longest_line_(longest_line) {}

  [[nodiscard]] std::optional<working_file_failure> run(const pass_progress& progress) {
    // Memory may run out on the pass's own way (the block reader, the started line, the
    // watcher, the output held) as in a part: here it becomes the failure of the next line;
    // the list's is the failure of the look (see look_at_the_list).
    try {
      line_reader::block block = next_block();
      if (block == line_reader::block::interrupted) return stopped();
      if (block == line_reader::block::failed)
        return failure_of_last_call(input_name_, working_file_operation::read);
      if (auto failure = watcher_.text_begins(input_.unread(), input_name_)) return failure;
      // The byte-order mark of input.txt is not text: no pair reaches into it, and it goes to
      // output.txt as it came, before the first line.
      mark_kept_out_ = input_.skip_byte_order_mark();
      // The list as it is for the first lines, read even when there are none, for what the
      // user is told about it.
      if (auto failure = look_at_the_list(1)) return failure;
      for (;;) {
        if (block == line_reader::block::failed)
          return failure_of_last_call(input_name_, working_file_operation::read);
        while (!stop_requested()) {
          if (auto outcome = rewrite_the_whole_lines_of_the_block()) return *outcome;
          // A line begun in an earlier block, or the last one, without a line feed: a part of
          // one line.
          if (stop_requested() || !input_.take_line(line_)) break;
          if (auto outcome = rewrite_the_line_taken()) return *outcome;
        }
        if (stop_requested()) return stopped();
        // A text of the mark alone is one empty line after it, as it was one line of it.
        if (block == line_reader::block::end_of_file && mark_kept_out_ && line_number_ == 0) {
          line_.clear();
          if (auto outcome = rewrite_the_line_taken()) return *outcome;
        }
        // What is rewritten goes out before a read that may wait, so that a line that came
        // through a pipe is in output.txt at once; a file's, while the next block is rewritten.
        if (!overlaps_the_workers() || block == line_reader::block::end_of_file)
          if (auto failure = output_.write()) return failure;
        if (progress) progress(input_.bytes_read(), input_size_.value_or(0));
        if (block == line_reader::block::end_of_file) break;
        size_the_blocks();
        block = next_block();
        if (block == line_reader::block::interrupted) return stopped();
        list_looked_at_ = false;
      }
    } catch (const std::bad_alloc&) {
      // Writing what is held needs no more memory.
      return after_writing_what_is_held(
          failure_at_line(line_number_ + 1, failure_cause::out_of_memory));
    }
    give_back_the_memory_of_the_text();
    watcher_.pass_ended(list_.list(), ending(false));
    return std::nullopt;
  }

 private:
  // How the pass ends, when it ends before the end of the text: a failure, or a stop (none).
  using outcome = std::optional<working_file_failure>;

  // A signal the program does not stop for only interrupts the wait.
  line_reader::block next_block() {
    line_reader::block block;
    do {
      block = input_.read_block();
    } while (block == line_reader::block::interrupted && !stop_requested());
    return block;
  }

  // One look at the list for the lines a block completes, at the first of them.
  [[nodiscard]] std::optional<working_file_failure> look_at_the_list(std::size_t line_number) {
    try {
      if (auto failure = list_.bring_up_to_date(line_number)) return failure;
      list_looked_at_ = true;
      if (list_.list().version() != version_told_) {
        version_told_ = list_.list().version();
        if (auto failure = watcher_.list_taken(list_.list(), list_.name())) return failure;
      }
    } catch (const std::bad_alloc&) {
      // The list, or what is worked out from it, does not fit in memory.
      return working_file_failure{
          list_.name(), working_file_operation::read, failure_cause::out_of_memory, 0, nullptr,
          line_number};
    }
    return std::nullopt;
  }

  // The line in line_, a part of its own.
  std::optional<outcome> rewrite_the_line_taken() {
    if (!list_looked_at_)
      if (auto failure = look_at_the_list(line_number_ + 1))
        return after_writing_what_is_held(failure);
    if (watcher_.looks_at_lines_read()) watcher_.lines_read(line_number_ + 1, line_);
    own_result_ = own_.rewrite_line(line_, input_.end_of_last_line(), previous_end_, list_.list(),
                                    line_ends_, std::move(own_result_));
    return take(own_result_);
  }

  // The lines that the block in hand holds whole, after the list is looked at for the first
  // of them: where there are enough of them, cut into parts that this thread and the workers
  // share (see shared_parts); the results are taken in order.
  std::optional<outcome> rewrite_the_whole_lines_of_the_block() {
    if (input_.whole_lines_unread().empty() || stop_requested()) return std::nullopt;
    if (!list_looked_at_)
      if (auto failure = look_at_the_list(line_number_ + 1))
        return after_writing_what_is_held(failure);
    const std::string_view lines = input_.whole_lines_unread();
    if (watcher_.looks_at_lines_read()) watcher_.lines_read(line_number_ + 1, lines);
    const std::size_t count = lines.size() / part_size;
    if (count > 1 && threads_ > 1 && workers_.empty()) start_the_workers();
    if (count <= 1 || workers_.empty()) {
      if (auto outcome = rewrite_here(lines)) return outcome;
      input_.take_whole_lines(lines.size());
      return std::nullopt;
    }
    shared_parts& parts = parts_;
    cut_into_parts(lines, count, parts);
    {
      // Every worker is given the parts. Once this thread is done with them, or leaves early
      // (its write failed), a worker that has not begun (it got no processor) is taken back and
      // one at work is waited for: the parts are in the block, which stays until the next read.
      const struct settling {
        std::vector<std::unique_ptr<worker>>& workers;
        ~settling() {
          for (const std::unique_ptr<worker>& each : workers)
            if (!each->thread.take_back()) each->thread.wait();
        }
      } settles_the_parts{workers_};
      for (const std::unique_ptr<worker>& each : workers_) {
        each->parts = &parts;
        each->thread.start(&worker::rewrite, each.get());
      }
      // The output of the block before, and the next block, while the workers rewrite.
      if (overlaps_the_workers()) {
        if (auto failure = output_.write()) return failure;
        input_.read_ahead();
      }
      // (Unless a test has every part rewritten on a worker.)
      if (!second_thread::work_is_never_taken_back())
        parts.rewrite(own_, shared_parts::rewritten_here);
    }
    bool workers_gave_back = false;
    for (std::size_t each = 0; each < parts.lines.size(); ++each) {
      std::string_view rest = parts.lines[each];
      if (parts.rewritten_on[each] != shared_parts::not_rewritten) {
        part_rewritten& result = parts.results[each];
        // Memory a worker did not find may be there for this thread once the workers have
        // given their own back: the line is tried again here, and fails here if it still
        // cannot be.
        if (parts.rewritten_on[each] == shared_parts::rewritten_by_a_worker && result.ended_early &&
            result.ended_early->why == part_ended_early::cause::out_of_memory) {
          result.ended_early.reset();
          if (!workers_gave_back)
            for (const std::unique_ptr<worker>& worker : workers_)
              worker->rewriter.give_back_more_than(0);
          workers_gave_back = true;
        }
        rest.remove_prefix(result.bytes_done);
        if (auto outcome = take(result)) return outcome;
      }
      if (auto outcome = rewrite_here(rest)) return outcome;
    }
    input_.take_whole_lines(lines.size());
    return std::nullopt;
  }

  // Whole lines rewritten on this thread, a megabyte of output at a time (half that where
  // it is the only one).
  std::optional<outcome> rewrite_here(std::string_view lines) {
    const std::size_t most_output = workers_.empty() ? most_output_at_once : most_output_held;
    while (!lines.empty()) {
      own_result_ =
          own_.rewrite_lines(lines, list_.list(), line_ends_, most_output, std::move(own_result_));
      lines.remove_prefix(own_result_.bytes_done);
      if (auto outcome = take(own_result_)) return outcome;
    }
    return std::nullopt;
  }

  // The result of the next part, in order: told to the watcher, its lines counted, its output
  // held or written; where the part ended early, how the pass ends.
  std::optional<outcome> take(part_rewritten& part) {
    // The mark goes out with the first line, in one write, as the bytes before it.
    if (mark_kept_out_ && line_number_ == 0 && part.lines != 0)
      part.output.insert(0, "\xEF\xBB\xBF");
    watcher_.part_rewritten(part);
    const std::size_t lines_before = line_number_;
    line_number_ += part.lines;
    if (part.lines != 0) previous_end_ = part.last_end;
    // On one thread, a part's output (a block's, or half a megabyte of it) is written at once,
    // from where it is, and its memory stays for the next. With workers, what is held stays
    // within a megabyte, or, where a block's output is written while the workers rewrite the
    // next, within twice the block and a megabyte: a block of lines that the pairs made far
    // longer is not held whole.
    const std::size_t most_held =
        overlaps_the_workers() ? 2 * input_.block_size() + most_output_held : most_output_held;
    if (workers_.empty() || output_.holds(most_held - std::min(most_held, part.output.size()))) {
      if (auto failure = output_.write_with(part.output, part.lines)) return failure;
    } else {
      output_.take(part.output, part.lines);
    }
    if (!part.ended_early) return std::nullopt;
    const part_ended_early& early = *part.ended_early;
    switch (early.why) {
      case part_ended_early::cause::stopped:
        return stopped();
      case part_ended_early::cause::out_of_memory:
        return after_writing_what_is_held(
            failure_at_line(lines_before + early.line, failure_cause::out_of_memory));
      case part_ended_early::cause::line_too_long: {
        working_file_failure failure =
            failure_at_line(lines_before + early.line, failure_cause::line_too_long);
        failure.list_line_number = list_.list().pairs()[early.pair_position].line_number;
        failure.longest_line = longest_line_;
        return after_writing_what_is_held(failure);
      }
    }
    return std::nullopt;
  }

  // Cuts whole lines into `count` parts of about the same size at line ends, for the list
  // of the block. Throws std::bad_alloc.
  void cut_into_parts(std::string_view lines, std::size_t count, shared_parts& parts) const {
    parts.lines.clear();
    std::size_t begins = 0;
    for (std::size_t each = 1; each < count && begins < lines.size(); ++each) {
      const std::size_t at =
          static_cast<std::size_t>(static_cast<std::uint64_t>(lines.size()) * each / count);
      const std::size_t ends = lines.find('\n', std::max(begins, at)) + 1;
      if (ends == 0 || ends >= lines.size()) break;
      parts.lines.push_back(lines.substr(begins, ends - begins));
      begins = ends;
    }
    parts.lines.push_back(lines.substr(begins));
    if (parts.results.size() < parts.lines.size()) parts.results.resize(parts.lines.size());
    // The workers share one heap (see second_thread): the room for what most lists make of a
    // part is found here, before they start, rather than by each of them at once.
    for (std::size_t each = 0; each < parts.lines.size(); ++each)
      parts.results[each].output.reserve(parts.lines[each].size() + parts.lines[each].size() / 8);
    parts.rewritten_on.assign(parts.lines.size(), shared_parts::not_rewritten);
    parts.next.store(0, std::memory_order_relaxed);
    parts.list = &list_.list();
    parts.line_ends = line_ends_;
  }

  // As many workers as the threads allowed beside this one; where memory runs short, fewer.
  void start_the_workers() {
    try {
      workers_.reserve(threads_ - 1);
      while (workers_.size() + 1 < threads_) workers_.push_back(std::make_unique<worker>(bounds_));
    } catch (const std::bad_alloc&) {
    }
  }

  // Larger blocks from the next read on, where the list or the workers ask for them (see
  // block_size_for): a help, not a need, and where memory does not have them the blocks stay
  // as they are.
  void size_the_blocks() {
    try {
      input_.read_at_least(block_size_for(list_.list().bytes().size(), workers_.size() + 1));
    } catch (const std::bad_alloc&) {
    }
  }

  // Whether a block's output waits for the workers to be given the next, and the block after
  // it is read while they rewrite: only where no read waits (a pipe's lines are written before
  // the next is read) and no write does (a FIFO's reader sees each block before the next is
  // rewritten).
  bool overlaps_the_workers() const {
    return !workers_.empty() && input_size_ && output_has_a_size_;
  }

  // A failure at a line, or a stop: the lines before it reach output.txt first.
  [[nodiscard]] std::optional<working_file_failure> after_writing_what_is_held(
      std::optional<working_file_failure> failure) {
    auto write_failure = output_.write();
    return write_failure ? write_failure : failure;
  }

  [[nodiscard]] std::optional<working_file_failure> stopped() {
    auto failure = output_.write();
    give_back_the_memory_of_the_text();
    watcher_.pass_ended(list_.list(), ending(true));
    return failure;
  }

  bool stop_requested() const { return stop_.requested && stop_.requested(); }

  // Once the text is written: its blocks, outputs and rewriting go before what the watcher
  // does at the end (the check of the list), which may need memory of its own.
  void give_back_the_memory_of_the_text() noexcept {
    input_.give_back_the_blocks();
    output_.give_back();
    own_.give_back_all();
    for (const std::unique_ptr<worker>& each : workers_) each->rewriter.give_back_all();
    own_result_ = {};
    parts_.results = {};
    std::string().swap(line_);
  }

  // The failure of a line of the text to be rewritten.
  working_file_failure failure_at_line(std::size_t line_number, failure_cause cause) const {
    return {input_name_, working_file_operation::rewrite_line, cause, 0, nullptr, line_number};
  }

  pass_ending ending(bool stopped) const {
    return {input_.bytes_read(), output_.lines_written(), stopped,
            list_.first_line_with_a_list_still_being_written(), list_.held_for_a_while()};
  }

  const std::optional<std::uint64_t> input_size_;
  const bool output_has_a_size_;
  const char* const input_name_;
  line_reader input_;
  pending_output output_;
  current_replacement_list& list_;
  const rewriting_bounds bounds_;
  // The pass's own thread's rewriting and its last part, and the workers beside it, started
  // at the first block large enough; they end, after their parts, before the block goes.
  part_rewriter own_;
  part_rewritten own_result_;
  std::vector<std::unique_ptr<worker>> workers_;
  shared_parts parts_;
  const output_line_ends line_ends_;
  pass_watcher& watcher_;
  const pass_stop& stop_;
  const std::size_t threads_;
  const std::size_t longest_line_;
  std::string line_;
  line_end previous_end_ = line_end::line_feed;
  // The lines whose results were taken so far.
  std::size_t line_number_ = 0;
  std::uint64_t version_told_ = 0;
  bool list_looked_at_ = false;
  // A UTF-8 byte-order mark began input.txt: it goes to the output before the first line.
  bool mark_kept_out_ = false;
};

}  // namespace

std::optional<working_file_failure> run_replacement_pass(
    named_file input, named_file output, current_replacement_list& list, output_line_ends line_ends,
    pass_watcher& watcher, const pass_progress& progress, const pass_stop& stop,
    std::size_t threads, std::size_t longest_line) {
  // The pass's own memory (its block, the workers' records) is taken before its first line:
  // memory that runs out there is the failure of that line, as anywhere on its way.
  std::optional<pass_over_the_lines> pass;
  try {
    pass.emplace(input, output, list, line_ends, watcher, stop, threads, longest_line);
  } catch (const std::bad_alloc&) {
    return working_file_failure{
        input.name, working_file_operation::rewrite_line, failure_cause::out_of_memory, 0, nullptr,
        1};
  }
  return pass->run(progress);
}
