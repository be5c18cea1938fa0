// The files the program refuses by what they hold rather than by a failed call: a text or a
// list in UTF-16, a list too large to search. Each is decided here alone, whether the file is
// looked at as it is opened or as the pass reads it.
#ifndef REPLACE_BY_LIST_FILE_REFUSALS_H_
#define REPLACE_BY_LIST_FILE_REFUSALS_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "search_text_index.h"
#include "working_file_failure.h"

// The refusal of `file_name` when `first_bytes`, the first bytes of the file (all it holds, or
// at least `bytes_that_tell_utf16` of them), are a text in UTF-16 (see reads_as_utf16).
[[nodiscard]] std::optional<working_file_failure> refusal_of_utf16(std::string_view first_bytes,
                                                                   const char* file_name);

// The most bytes a list may hold: no list holds more bytes of search texts than bytes in all,
// and the search can number only so many.
inline constexpr std::uint64_t largest_list_searched = search_text_index::largest_texts;

// The refusal of the list `list_name` when it holds `size` bytes, more than `largest`.
[[nodiscard]] std::optional<working_file_failure> refusal_of_a_list_of(
    std::uint64_t size, const char* list_name, std::uint64_t largest = largest_list_searched);

#endif  // REPLACE_BY_LIST_FILE_REFUSALS_H_
