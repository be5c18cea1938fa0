#include "replacement_pass.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "byte_pair_filter.h"
#include "line_reader.h"
#include "replacement_list.h"
#include "replacement_pair.h"

namespace {

working_file_failure failure_of(const char* file_name, working_file_operation operation,
                                int error_number) {
  return {file_name, operation, error_number != 0 ? error_number : EIO};
}

// A Windows program writes every line end as CR LF, as the C runtime's text mode would;
// elsewhere each line keeps the end it had.
#ifdef _WIN32
constexpr bool every_line_ends_with_carriage_return_line_feed = true;
#else
constexpr bool every_line_ends_with_carriage_return_line_feed = false;
#endif  // _WIN32

line_end end_to_write(line_end end_read, line_end previous_end) {
  if (every_line_ends_with_carriage_return_line_feed) return line_end::carriage_return_line_feed;
  return end_read == line_end::none ? previous_end : end_read;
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

  // Everything that holds text lives across lines, so that a warmed-up pass allocates
  // nothing.
  line_reader input;
  replacement_list list;
  byte_pair_filter filter;
  std::string current_line;
  std::string scratch;
  input.start_reading(input_stream.file.get());
  line_end previous_end = line_end::line_feed;
  bool first_line = true;

  while (input.read_line(current_line)) {
    if (!first_line) {
      // The list is read from the file again for every line: the stream of the first
      // opening serves the first line only.
      list_stream.file.reset();
      list_stream = open_working_file_for_reading_again(list_txt);
      if (list_stream.failure) return list_stream.failure;
    }
    first_line = false;

    filter.forget_all();
    filter.remember(current_line);
    const int list_error = list.for_each_pair(
        list_stream.file.get(),
        [&](std::string_view search_text, std::string_view replacement_text) {
          if (filter.may_hold(search_text) &&
              apply_replacement_pair(current_line, search_text, replacement_text, scratch))
            filter.remember(current_line);
        });
    if (list_error != 0) return failure_of(list_txt, working_file_operation::read, list_error);

    const line_end end = end_to_write(input.end_of_last_line(), previous_end);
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
