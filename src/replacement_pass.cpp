#include "replacement_pass.h"

#include <cstdio>
#include <new>
#include <string>

#include "byte_pair_filter.h"
#include "file_system.h"
#include "line_reader.h"
#include "replacement_list.h"
#include "replacement_pair.h"

namespace {

line_end end_to_write(output_line_ends line_ends, line_end end_read, line_end previous_end) {
  if (line_ends == output_line_ends::carriage_return_line_feed)
    return line_end::carriage_return_line_feed;
  return end_read == line_end::none ? previous_end : end_read;
}

std::string_view text_of(line_end end) {
  return end == line_end::carriage_return_line_feed ? "\r\n" : "\n";
}

// Writes the line and its end and flushes them, so that a line written is on disk even if
// the window is closed in the middle of the pass.
bool write_line(std::FILE* output, const std::string& line, line_end end) {
  const std::string_view end_text = text_of(end);
  forget_last_system_failure();
  return std::fwrite(line.data(), 1, line.size(), output) == line.size() &&
         std::fwrite(end_text.data(), 1, end_text.size(), output) == end_text.size() &&
         std::fflush(output) == 0;
}

working_file_failure out_of_memory(const char* file_name, working_file_operation operation,
                                   std::size_t line_number) {
  return {file_name, operation, failure_cause::out_of_memory, 0, nullptr, line_number};
}

// A line far longer than the others leaves buffers of its size behind; past this size they
// go back to the system rather than staying for the rest of the pass.
constexpr std::size_t usual_line_memory = std::size_t{1} << 22;

void give_back_what_a_long_line_took(std::string& buffer) {
  if (buffer.capacity() > usual_line_memory && buffer.capacity() > 4 * buffer.size())
    std::string().swap(buffer);
}

}  // namespace

std::optional<working_file_failure> run_replacement_pass(working_file_stream& input_stream,
                                                         working_file_stream& list_stream,
                                                         working_file_stream& output_stream,
                                                         output_line_ends line_ends) {
  if (input_stream.failure) return input_stream.failure;
  if (output_stream.failure) return output_stream.failure;
  if (list_stream.failure) return list_stream.failure;

  // Everything that holds text lives across lines, so that a warmed-up pass allocates
  // nothing.
  line_reader input;
  replacement_list list;
  byte_pair_filter filter;
  std::string current_line;
  rewriting_scratch scratch;
  input.start_reading(input_stream.file.get());
  line_end previous_end = line_end::line_feed;
  std::size_t line_number = 0;

  for (;;) {
    ++line_number;
    try {
      if (!input.read_line(current_line)) break;
    } catch (const std::bad_alloc&) {
      return out_of_memory(input_txt, working_file_operation::rewrite_line, line_number);
    }
    if (line_number > 1) {
      // The list is read from the file again for every line: the stream of the first
      // opening serves the first line only.
      list_stream.file.reset();
      list_stream = open_working_file_for_reading(list_txt);
      if (list_stream.failure) return list_stream.failure;
    }

    try {
      if (!list.read(list_stream.file.get()))
        return failure_of_last_call(list_txt, working_file_operation::read);
    } catch (const std::bad_alloc&) {
      return out_of_memory(list_txt, working_file_operation::read, line_number);
    }

    try {
      filter.forget_all();
      filter.remember(current_line);
      for (const replacement_list::pair& pair : list.pairs()) {
        if (filter.may_hold(pair.search_text) &&
            apply_replacement_pair(current_line, pair.search_text, pair.replacement_text, scratch))
          filter.remember(current_line);
      }
    } catch (const std::bad_alloc&) {
      return out_of_memory(input_txt, working_file_operation::rewrite_line, line_number);
    }

    const line_end end = end_to_write(line_ends, input.end_of_last_line(), previous_end);
    if (!write_line(output_stream.file.get(), current_line, end))
      return failure_of_last_call(output_txt, working_file_operation::write);
    previous_end = end;
    give_back_what_a_long_line_took(current_line);
    scratch.give_back_more_than(usual_line_memory);
  }
  if (input.read_failed()) return failure_of_last_call(input_txt, working_file_operation::read);

  forget_last_system_failure();
  if (std::fclose(output_stream.file.release()) != 0)
    return failure_of_last_call(output_txt, working_file_operation::write);
  return std::nullopt;
}
