#include "replacement_pass.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "line_reader.h"
#include "replacement_pair.h"

namespace {

working_file_failure failure_of(const char* file_name, working_file_operation operation,
                                int error_number) {
  return {file_name, operation, error_number != 0 ? error_number : EIO};
}

std::string_view text_of(line_end end) {
  return end == line_end::carriage_return_line_feed ? "\r\n" : "\n";
}

// Writes the line and its end and flushes them, so that a line written is on disk even if
// the window is closed in the middle of the pass.
bool write_line(std::FILE* output, const std::string& line, line_end end) {
  const std::string_view end_text = text_of(end);
  errno = 0;
  return std::fwrite(line.data(), 1, line.size(), output) == line.size() &&
         std::fwrite(end_text.data(), 1, end_text.size(), output) == end_text.size() &&
         std::fflush(output) == 0;
}

}  // namespace

std::optional<working_file_failure> run_replacement_pass(working_file_stream& input_stream,
                                                         working_file_stream& list_stream,
                                                         working_file_stream& output_stream) {
  if (input_stream.failure) return input_stream.failure;
  if (output_stream.failure) return output_stream.failure;
  if (list_stream.failure) return list_stream.failure;

  line_reader input;
  line_reader list;
  input.start_reading(input_stream.file.get());
  std::string current_line;
  std::string search_text;
  std::string replacement_text;
  std::string separator_line;
  std::string scratch;
  line_end previous_end = line_end::line_feed;
  bool first_line = true;

  while (input.read_line(current_line)) {
    if (!first_line) {
      // The list is read from the file again for every line: the streams of the first
      // opening serve the first line only.
      list_stream.file.reset();
      list_stream = open_working_file_for_reading(list_txt);
      if (list_stream.failure) return list_stream.failure;
    }
    first_line = false;

    list.start_reading(list_stream.file.get());
    list.skip_utf8_byte_order_mark();
    // A triple counts only when all three of its lines could be read: the last pair needs
    // at least one byte after the line end of its replacement text.
    for (;;) {
      const bool search_read = list.read_line(search_text);
      const bool replacement_read = list.read_line(replacement_text);
      const bool separator_read = list.read_line(separator_line);
      if (!(search_read && replacement_read && separator_read)) break;
      apply_replacement_pair(current_line, search_text, replacement_text, scratch);
    }
    if (list.read_error() != 0)
      return failure_of(list_txt, working_file_operation::read, list.read_error());

    const line_end end =
        input.end_of_last_line() == line_end::none ? previous_end : input.end_of_last_line();
    if (!write_line(output_stream.file.get(), current_line, end))
      return failure_of(output_txt, working_file_operation::write, errno);
    previous_end = end;
  }
  if (input.read_error() != 0)
    return failure_of(input_txt, working_file_operation::read, input.read_error());

  errno = 0;
  if (std::fclose(output_stream.file.release()) != 0)
    return failure_of(output_txt, working_file_operation::write, errno);
  return std::nullopt;
}
