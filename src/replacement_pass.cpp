#include "replacement_pass.h"

#include <algorithm>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "current_replacement_list.h"
#include "doubled_extension.h"
#include "file_system.h"
#include "line_reader.h"
#include "line_rewriting.h"
#include "list_check.h"
#include "text_encoding.h"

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

// A large list is read whole at every look; a block of text many times its size keeps the
// looks a small part of the pass.
std::size_t block_size_for_a_list_of(std::size_t list_size) {
  return std::min<std::size_t>(8 * list_size, std::size_t{1} << 23);
}

// A byte-order mark of UTF-16 followed by text that reads as UTF-16: in most of its first
// few hundred characters the high byte is 0 (Latin letters, digits, spaces, line ends) or 4
// (Cyrillic). A Windows-1251 text may begin with «яю», the same two bytes; what follows
// there has no such pattern.
bool reads_as_utf16(std::string_view bytes) {
  const bool little_endian = bytes.substr(0, 2) == "\xFF\xFE";
  if (!little_endian && bytes.substr(0, 2) != "\xFE\xFF") return false;
  const std::string_view text = bytes.substr(2, 512);
  const std::size_t characters = text.size() / 2;
  // A mark alone says nothing: an empty text, or «яю» and a line end.
  if (characters == 0) return false;
  std::size_t plain = 0;
  for (std::size_t i = 0; i < characters; ++i) {
    const unsigned char high = static_cast<unsigned char>(text[2 * i + (little_endian ? 1 : 0)]);
    if (high == 0x00 || high == 0x04) ++plain;
  }
  return 4 * plain >= 3 * characters;
}

working_file_failure utf16_failure(const char* file_name) {
  return {file_name, working_file_operation::read, failure_cause::utf16};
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

bool holds_bytes_beyond_ascii(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

// What each pair replaced, by its position in the list: counted against the list as read
// for the first line, which is the one the user is told about. A list changed during the
// pass starts the counts again, since the positions then stand for other pairs; the pairs
// that replaced nothing are then not told at all, as no list saw the whole text.
class replacements_by_pair {
 public:
  // Throws std::bad_alloc.
  explicit replacements_by_pair(const replacement_list& list) { count_for(list); }

  std::span<std::size_t> counts() { return counts_; }

  // After each look at the list; true when it changed. Throws std::bad_alloc.
  bool follow(const replacement_list& list, pass_report& report) {
    if (list.version() == version_) return false;
    note_pairs_beyond_ascii_applied(report);
    list_changed_ = true;
    count_for(list);
    return true;
  }

  // At the end of the pass, with the list as it then is.
  void tell(const replacement_list& list, pass_report& report) const {
    note_pairs_beyond_ascii_applied(report);
    if (list_changed_) return;
    for (std::size_t p = 0; p < counts_.size(); ++p)
      if (counts_[p] == 0 && !list.pairs()[p].search_text.empty())
        report.lines_of_pairs_never_applied.push_back(list.pairs()[p].line_number);
  }

 private:
  void count_for(const replacement_list& list) {
    version_ = list.version();
    counts_.assign(list.pairs().size(), 0);
    beyond_ascii_.clear();
    for (const replacement_list::pair& pair : list.pairs())
      beyond_ascii_.push_back(holds_bytes_beyond_ascii(pair.search_text) ||
                              holds_bytes_beyond_ascii(pair.replacement_text));
  }

  void note_pairs_beyond_ascii_applied(pass_report& report) const {
    for (std::size_t p = 0; p < counts_.size(); ++p)
      if (counts_[p] != 0 && beyond_ascii_[p]) report.pair_beyond_ascii_applied = true;
  }

  std::uint64_t version_ = 0;
  std::vector<std::size_t> counts_;
  std::vector<bool> beyond_ascii_;
  bool list_changed_ = false;
};

bool output_gone_during_the_pass(const std::optional<file_identity>& written_at_start,
                                 const owned_file& output) {
  return file_written_is_no_longer_under_its_name(written_at_start, identity_of_open_file(output),
                                                  file_is_missing(output_txt),
                                                  identity_of_file(output_txt));
}

// Closes output.txt on every path: after the run's own failure it only lets go of it, since
// that failure is the one to tell. A result that is no longer under the name output.txt
// (deleted or renamed away meanwhile) is nowhere the user would look for it.
std::optional<working_file_failure> closing_output(opened_working_file& output_stream,
                                                   const std::optional<file_identity>& written_at_start,
                                                   std::optional<working_file_failure> failure) {
  if (!failure && output_gone_during_the_pass(written_at_start, output_stream.file))
    failure = {output_txt, working_file_operation::write, failure_cause::gone_during_the_run};
  forget_last_system_failure();
  const bool closed = output_stream.file.close();
  if (failure) return failure;
  if (!closed) return failure_of_last_call(output_txt, working_file_operation::write);
  return std::nullopt;
}

std::optional<working_file_failure> pass_over_the_lines(
    opened_working_file& input_stream, opened_working_file& list_stream,
    opened_working_file& output_stream, output_line_ends line_ends, pass_report& report,
    const pass_progress& progress, const pass_stop& stop) {
  if (input_stream.failure) return input_stream.failure;
  if (list_stream.failure) return list_stream.failure;

  // Everything that holds text lives across lines, so that a warmed-up pass allocates
  // nothing.
  // Empty for a pipe, a FIFO or a device: only those make a read wait.
  const std::optional<std::uint64_t> input_size = size_of_open_file(input_stream.file);
  line_reader input(input_stream.file, line_reader::usual_block_size,
                    input_size ? nullptr : stop.wakes_a_waiting_read);
  current_replacement_list list;
  line_rewriter rewriter;
  pending_output output(output_stream.file);
  std::string current_line;
  line_end previous_end = line_end::line_feed;
  std::size_t line_number = 0;
  // Where memory ran out, if it does: in the list, or in the line being read or rewritten.
  const char* needing_memory = input_txt;
  bool line_in_hand = false;
  const auto stopping = [&] { return stop.requested && stop.requested(); };
  // A signal the program does not stop for only interrupts the wait.
  const auto next_block = [&] {
    line_reader::block block;
    do {
      block = input.read_block();
    } while (block == line_reader::block::interrupted && !stopping());
    return block;
  };
  // A failure at a line, or a stop: the lines before it reach output.txt first.
  const auto after_writing_what_is_held =
      [&](std::optional<working_file_failure> failure) -> std::optional<working_file_failure> {
    auto write_failure = output.write();
    report.lines = output.lines_written();
    return write_failure ? write_failure : failure;
  };
  const auto the_stop = [&] {
    report.interrupted = true;
    return after_writing_what_is_held(std::nullopt);
  };

  // Memory may run out anywhere on the way of a line, whatever its length: in the block
  // reader, the started line, the list, the rewriting or the output held. This is the one
  // place where that becomes the failure of the line at hand.
  try {
    line_reader::block block = next_block();
    if (block == line_reader::block::failed)
      return failure_of_last_call(input_txt, working_file_operation::read);
    if (block == line_reader::block::interrupted) return the_stop();
    // Neither file is rewritten when one is in UTF-16, which every line end written would
    // break apart.
    if (reads_as_utf16(input.unread())) return utf16_failure(input_txt);
    // The list as it is for the first lines, read even when there are none, for what the
    // user is told about it.
    needing_memory = list_txt;
    if (auto failure = list.bring_up_to_date(list_stream, 1)) return failure;
    if (reads_as_utf16(list.list().bytes())) return utf16_failure(list_txt);
    // Whether encodings differ is told for the list as it is now; only a list with bytes of
    // 0x80 or more can match in one encoding and not the other.
    report.list_encoding = encoding_of(without_utf8_byte_order_mark(list.list().bytes()));
    text_encoding_watch text_encoding;
    replacements_by_pair replaced_by_pair(list.list());
    needing_memory = input_txt;
    bool list_looked_at = true;
    std::size_t list_size = list.list().bytes().size();
    input.read_at_least(block_size_for_a_list_of(list_size));

    for (;;) {
      if (block == line_reader::block::failed)
        return failure_of_last_call(input_txt, working_file_operation::read);
      for (;;) {
        // Asked between lines, so that a stop comes at once whatever the block and the list.
        if (stopping()) return the_stop();
        if (!input.take_line(current_line)) break;
        ++line_number;
        line_in_hand = true;
        // Only a list with bytes of 0x80 or more can match in one encoding and not the other.
        if (report.list_encoding != text_encoding::ascii && !text_encoding.decided())
          text_encoding.look_at(line_number == 1 ? without_utf8_byte_order_mark(current_line)
                                                 : std::string_view(current_line));
        // One look at the list for the lines this block completes.
        if (!list_looked_at) {
          needing_memory = list_txt;
          if (auto failure = list.bring_up_to_date(list_stream, line_number))
            return after_writing_what_is_held(failure);
          list_looked_at = true;
          if (replaced_by_pair.follow(list.list(), report))
            report.list_encoding = encoding_of(without_utf8_byte_order_mark(list.list().bytes()));
          needing_memory = input_txt;
          if (list.list().bytes().size() > list_size) {
            list_size = list.list().bytes().size();
            input.read_at_least(block_size_for_a_list_of(list_size));
          }
        }
        const line_rewriting rewritten =
            rewriter.rewrite(current_line, list.list(), replaced_by_pair.counts());
        // The rewriting's working space goes before the output copies a long line.
        rewriter.give_back_more_than(usual_line_memory);
        report.replacements += rewritten.replacements;
        if (rewritten.changed) ++report.lines_changed;
        const line_end end = end_to_write(line_ends, input.end_of_last_line(), previous_end);
        output.add(current_line, end);
        line_in_hand = false;
        previous_end = end;
        give_back_what_a_long_line_took(current_line);
        if (output.too_much_held())
          if (auto failure = output.write()) return failure;
      }
      // What is rewritten goes out before a read that may wait, so that a line that came
      // through a pipe is in output.txt at once.
      if (auto failure = after_writing_what_is_held(std::nullopt)) return failure;
      if (progress) progress(input.bytes_read(), input_size.value_or(0));
      if (block == line_reader::block::end_of_file) break;
      if (stopping()) return the_stop();
      block = next_block();
      if (block == line_reader::block::interrupted) return the_stop();
      list_looked_at = false;
    }
    report.text_encoding_seen = text_encoding.encoding();
    report.first_line_with_a_list_still_being_written =
        list.first_line_with_a_list_still_being_written();
    try {
      replaced_by_pair.tell(list.list(), report);
      // What the user is told of the list is about the list as it rewrote the last lines: a
      // mistake mended during the pass is no longer one.
      report.list_mistakes = check_replacement_list(list.list().bytes());
      if (report.list_mistakes.nothing_to_replace())
        report.list_named_twice_txt = file_with_the_extension_twice(list_txt);
      report.input_empty = input.bytes_read() == 0;
      if (report.input_empty)
        report.input_named_twice_txt = file_with_the_extension_twice(input_txt);
    } catch (const std::bad_alloc&) {
      // What is told after the pass is a help; the result is whole without it.
      report.lines_of_pairs_never_applied.clear();
      report.list_mistakes = {};
      report.list_named_twice_txt.reset();
      report.input_named_twice_txt.reset();
    }
  } catch (const std::bad_alloc&) {
    // Writing what is held needs no more memory.
    const std::size_t failing_line = line_in_hand ? line_number : line_number + 1;
    const working_file_failure failure =
        needing_memory == list_txt
            ? working_file_failure{list_txt, working_file_operation::read,
                                   failure_cause::out_of_memory, 0, nullptr, failing_line}
            : working_file_failure{input_txt, working_file_operation::rewrite_line,
                                   failure_cause::out_of_memory, 0, nullptr, failing_line};
    return after_writing_what_is_held(failure);
  }
  return std::nullopt;
}

}  // namespace

bool file_written_is_no_longer_under_its_name(const std::optional<file_identity>& written_at_start,
                                              const std::optional<file_identity>& written_now,
                                              bool name_missing,
                                              const std::optional<file_identity>& under_the_name) {
  if (!written_at_start || written_now != written_at_start) return false;
  if (name_missing) return true;
  return under_the_name && under_the_name != written_at_start;
}

std::optional<working_file_failure> run_replacement_pass(
    opened_working_file& input_stream, opened_working_file& list_stream,
    opened_working_file& output_stream, output_line_ends line_ends, pass_report& report,
    const pass_progress& progress, const pass_stop& stop) {
  if (output_stream.failure) return output_stream.failure;
  std::optional<file_identity> written_at_start = identity_of_open_file(output_stream.file);
  if (written_at_start != identity_of_file(output_txt)) written_at_start.reset();
  return closing_output(output_stream, written_at_start,
                        pass_over_the_lines(input_stream, list_stream, output_stream, line_ends,
                                            report, progress, stop));
}
