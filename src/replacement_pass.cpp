#include "replacement_pass.h"

#include <cstdio>
#include <new>
#include <string>

#include "current_replacement_list.h"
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

// Writes the line and its end at once, so that a line written is on disk even if the window
// is closed in the middle of the pass. The end goes on the line for the moment, so that a
// line costs one write.
bool write_line(std::FILE* output, std::string& line, line_end end) {
  const std::size_t length = line.size();
  line += text_of(end);
  forget_last_system_failure();
  const bool written = write_to_file(output, line.data(), line.size());
  line.resize(length);
  return written;
}

working_file_failure out_of_memory(const char* file_name, std::size_t line_number) {
  return {
      file_name,  working_file_operation::rewrite_line, failure_cause::out_of_memory, 0, nullptr,
      line_number};
}

// A line far longer than the others leaves buffers of its size behind; past this size they
// go back to the system rather than staying for the rest of the pass.
constexpr std::size_t usual_line_memory = std::size_t{1} << 22;

void give_back_what_a_long_line_took(std::string& buffer) {
  if (buffer.capacity() > usual_line_memory && buffer.capacity() > 4 * buffer.size())
    std::string().swap(buffer);
}

bool starts_with_a_utf16_byte_order_mark(std::string_view bytes) {
  return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

working_file_failure utf16_failure(const char* file_name) {
  return {file_name, working_file_operation::read, failure_cause::utf16};
}

}  // namespace

std::optional<working_file_failure> run_replacement_pass(working_file_stream& input_stream,
                                                         working_file_stream& list_stream,
                                                         working_file_stream& output_stream,
                                                         output_line_ends line_ends,
                                                         pass_report& report,
                                                         const pass_progress& progress) {
  if (input_stream.failure) return input_stream.failure;
  if (output_stream.failure) return output_stream.failure;
  if (list_stream.failure) return list_stream.failure;

  // Everything that holds text lives across lines, so that a warmed-up pass allocates
  // nothing.
  line_reader input;
  current_replacement_list list;
  line_rewriter rewriter;
  std::string current_line;
  input.start_reading(input_stream.file.get());
  line_end previous_end = line_end::line_feed;
  std::size_t line_number = 0;
  const auto input_stamp = stamp_of_open_file(input_stream.file.get());
  const std::uint64_t input_size = input_stamp ? input_stamp->size : 0;

  // Neither file is rewritten when one is in UTF-16, which every line end written would
  // break apart.
  if (starts_with_a_utf16_byte_order_mark(input.peek(2))) return utf16_failure(input_txt);
  if (input.read_failed()) return failure_of_last_call(input_txt, working_file_operation::read);
  // The list as it is for the first line, read even when there is none, for what the user
  // is told about it.
  if (auto failure = list.bring_up_to_date(list_stream, 1)) return failure;
  if (starts_with_a_utf16_byte_order_mark(list.list().bytes())) return utf16_failure(list_txt);
  report.list_mistakes = check_replacement_list(list.list().bytes());
  report.list_encoding = encoding_of(list.list().bytes());
  text_encoding_watch text_encoding;

  for (;;) {
    ++line_number;
    try {
      if (!input.read_line(current_line)) break;
    } catch (const std::bad_alloc&) {
      return out_of_memory(input_txt, line_number);
    }
    // Only a list with bytes of 0x80 or more can match in one encoding and not the other.
    if (report.list_encoding != text_encoding::ascii && !text_encoding.decided())
      text_encoding.look_at(current_line);
    // Every line gets the list as list.txt holds it at this moment.
    if (auto failure = list.bring_up_to_date(list_stream, line_number)) return failure;
    try {
      const std::size_t replaced = rewriter.rewrite(current_line, list.list());
      report.replacements += replaced;
      if (replaced != 0) ++report.lines_changed;
      // Room for the line end, which write_line puts on the line for a moment.
      current_line.reserve(current_line.size() + 2);
    } catch (const std::bad_alloc&) {
      return out_of_memory(input_txt, line_number);
    }

    const line_end end = end_to_write(line_ends, input.end_of_last_line(), previous_end);
    if (!write_line(output_stream.file.get(), current_line, end))
      return failure_of_last_call(output_txt, working_file_operation::write);
    previous_end = end;
    report.lines = line_number;
    give_back_what_a_long_line_took(current_line);
    rewriter.give_back_more_than(usual_line_memory);
    if (progress) progress(input.bytes_read(), input_size);
  }
  if (input.read_failed()) return failure_of_last_call(input_txt, working_file_operation::read);
  report.text_encoding_seen = text_encoding.encoding();

  forget_last_system_failure();
  if (std::fclose(output_stream.file.release()) != 0)
    return failure_of_last_call(output_txt, working_file_operation::write);
  return std::nullopt;
}
