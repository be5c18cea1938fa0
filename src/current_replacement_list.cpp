/*
 * Rereads list.txt unless its stamp shows that the last reading still holds. A stream that arrives
 * open is read without that check; otherwise the file is opened by name. A successful reading
 * closes the stream, so a later call with it goes through the check.
 */
#include "current_replacement_list.h"

#include <algorithm>
#include <new>

std::optional<working_file_failure> current_replacement_list::bring_up_to_date(
    working_file_stream& list_stream, std::size_t line_number) {
  const std::int64_t reading_began = file_clock_now();
  if (list_stream.file == nullptr) {
    if (settled_ && stamp_ && stamp_of_file(list_txt) == stamp_) return std::nullopt;
    list_stream = open_working_file_for_reading(list_txt);
    if (list_stream.failure) return list_stream.failure;
  }
  // The stamp of the file actually read, taken before its bytes are.
  stamp_ = stamp_of_open_file(list_stream.file.get());
  // A stamp must be strictly older than the start of the reading: with equal times, a later write
  // in the same clock tick could leave the stamp unchanged.
  settled_ = stamp_ && std::max(stamp_->modified, stamp_->changed) < reading_began;
  ++readings_;
  bool read = false;
  try {
    read = list_.read(list_stream.file.get());
  } catch (const std::bad_alloc&) {
    settled_ = false;
    return working_file_failure{
        list_txt,   working_file_operation::read, failure_cause::out_of_memory, 0, nullptr,
        line_number};
  }
  if (!read) {
    settled_ = false;
    return failure_of_last_call(list_txt, working_file_operation::read);
  }
  list_stream.file.reset();
  return std::nullopt;
}
