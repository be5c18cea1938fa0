/*
 * Turns bytes or a size that the caller already has into the failure the user is told of, or into
 * nothing; no file is opened or read, and a list of exactly `largest` bytes still passes.
 */
#include "file_refusals.h"

#include "text_encoding.h"

std::optional<working_file_failure> refusal_of_utf16(std::string_view first_bytes,
                                                     const char* file_name) {
  if (!reads_as_utf16(first_bytes)) return std::nullopt;
  return working_file_failure{file_name, working_file_operation::read, failure_cause::utf16};
}

std::optional<working_file_failure> refusal_of_a_list_of(std::uint64_t size, const char* list_name,
                                                         std::uint64_t largest) {
  if (size <= largest) return std::nullopt;
  return working_file_failure{list_name, working_file_operation::read,
                              failure_cause::list_too_large};
}
