#include "replacement_pass.h"

#include <algorithm>
#include <new>
#include <string>

#include "current_replacement_list.h"
#include "line_reader.h"
#include "line_rewriting.h"
#include "working_files.h"

namespace {

line_end end_to_write(output_line_ends line_ends, line_end end_read, line_end previous_end) {
  if (line_ends == output_line_ends::carriage_return_line_feed)
    return line_end::carriage_return_line_feed;
  return end_read == line_end::none ? previous_end : end_read;
}

std::string_view text_of(line_end end) {
  return end == line_end::carriage_return_line_feed ? "\r\n" : "\n";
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
  explicit pending_output(const owned_file& file) : file_(file) {}

  // Throws std::bad_alloc, and then holds what it held before.
  void add(const std::string& line, line_end end) {
    const std::string_view ending = text_of(end);
    bytes_.reserve(bytes_.size() + line.size() + ending.size());
    bytes_ += line;
    bytes_ += ending;
    ++lines_;
  }

  bool too_much_held() const { return bytes_.size() >= most_output_held; }

  // Writes what is held with one call.
  std::optional<working_file_failure> write() {
    if (bytes_.empty()) return std::nullopt;
    forget_last_system_failure();
    const std::size_t written = write_to_file(file_, bytes_.data(), bytes_.size());
    if (written < bytes_.size()) {
      const working_file_failure failure =
          failure_of_last_call(output_txt, working_file_operation::write);
      // The lines that made it whole stay; the torn one goes.
      const std::string_view whole(bytes_.data(), written);
      const std::size_t end_of_whole_lines = whole.rfind('\n') + 1;  // 0 when there is none
      cut_file_back_to(file_, written_bytes_ + end_of_whole_lines);
      written_lines_ += static_cast<std::size_t>(
          std::count(whole.begin(), whole.begin() + end_of_whole_lines, '\n'));
      lines_ = 0;
      bytes_.clear();
      return failure;
    }
    written_bytes_ += bytes_.size();
    written_lines_ += lines_;
    lines_ = 0;
    bytes_.clear();
    if (bytes_.capacity() > 2 * most_output_held) std::string().swap(bytes_);
    return std::nullopt;
  }

  std::size_t lines_written() const { return written_lines_; }

 private:
  const owned_file& file_;
  std::string bytes_;
  std::size_t lines_ = 0;
  std::size_t written_lines_ = 0;
  std::uint64_t written_bytes_ = 0;
};

// One pass, its state kept across lines and blocks: everything that holds text lives as long
// as the pass, so that a warmed-up pass allocates nothing.
class pass_over_the_lines {
 public:
  pass_over_the_lines(const owned_file& input, const owned_file& output,
                      output_line_ends line_ends, pass_watcher& watcher, const pass_stop& stop)
      : input_size_(size_of_open_file(input)),
        // Only a pipe, a FIFO or a device, which have no size, make a read wait.
        input_(input, line_reader::usual_block_size,
               input_size_ ? nullptr : stop.wakes_a_waiting_read),
        output_(output),
        line_ends_(line_ends),
        watcher_(watcher),
        stop_(stop) {}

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
        while (!stop_requested() && input_.take_line(line_))
          if (auto failure = rewrite_the_line_taken()) return failure;
        if (stop_requested()) return stopped();
        // What is rewritten goes out before a read that may wait, so that a line that came
        // through a pipe is in output.txt at once.
        if (auto failure = output_.write()) return failure;
        if (progress) progress(input_.bytes_read(), input_size_.value_or(0));
        if (block == line_reader::block::end_of_file) break;
        block = next_block();
        if (block == line_reader::block::interrupted) return stopped();
        list_looked_at_ = false;
      }
    } catch (const std::bad_alloc&) {
      // Writing what is held needs no more memory.
      return after_writing_what_is_held(failure_for_want_of_memory());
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
    needing_memory_ = list_txt;
    if (auto failure = list_.bring_up_to_date(line_number)) return failure;
    list_looked_at_ = true;
    if (list_.list().version() != version_told_) {
      version_told_ = list_.list().version();
      if (auto failure = watcher_.list_taken(list_.list())) return failure;
    }
    needing_memory_ = input_txt;
    // A large list is read whole at every look: a block of text of twice its size, at least.
    input_.read_at_least(block_size_for_a_list_of(list_.list().bytes().size()));
    return std::nullopt;
  }

  std::optional<working_file_failure> rewrite_the_line_taken() {
    ++line_number_;
    line_in_hand_ = true;
    watcher_.line_read(line_number_, line_);
    if (!list_looked_at_)
      if (auto failure = look_at_the_list(line_number_)) return after_writing_what_is_held(failure);
    watcher_.line_rewritten(
        rewriter_.rewrite(line_, list_.list(), watcher_.replacements_by_pair()));
    // The rewriting's working space goes before the output copies a long line.
    rewriter_.give_back_more_than(usual_line_memory);
    const line_end end = end_to_write(line_ends_, input_.end_of_last_line(), previous_end_);
    output_.add(line_, end);
    line_in_hand_ = false;
    previous_end_ = end;
    give_back_what_a_long_line_took(line_);
    if (output_.too_much_held()) return output_.write();
    return std::nullopt;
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
    if (needing_memory_ == list_txt)
      return {list_txt, working_file_operation::read, failure_cause::out_of_memory, 0, nullptr,
              failing_line};
    return {input_txt, working_file_operation::rewrite_line, failure_cause::out_of_memory, 0,
            nullptr, failing_line};
  }

  pass_ending ending(bool stopped) const {
    return {input_.bytes_read(), output_.lines_written(), stopped,
            list_.first_line_with_a_list_still_being_written()};
  }

  const std::optional<std::uint64_t> input_size_;
  line_reader input_;
  pending_output output_;
  current_replacement_list list_;
  line_rewriter rewriter_;
  const output_line_ends line_ends_;
  pass_watcher& watcher_;
  const pass_stop& stop_;
  std::string line_;
  line_end previous_end_ = line_end::line_feed;
  std::size_t line_number_ = 0;
  std::uint64_t version_told_ = 0;
  bool list_looked_at_ = false;
  // Where memory ran out, if it does: in the list, or in the line being read or rewritten.
  const char* needing_memory_ = input_txt;
  bool line_in_hand_ = false;
};

}  // namespace

std::optional<working_file_failure> run_replacement_pass(const owned_file& input,
                                                         const owned_file& output,
                                                         output_line_ends line_ends,
                                                         pass_watcher& watcher,
                                                         const pass_progress& progress,
                                                         const pass_stop& stop) {
  return pass_over_the_lines(input, output, line_ends, watcher, stop).run(progress);
}
