// Finding the first occurrence of a byte string in another.
#ifndef REPLACE_BY_LIST_BYTE_SEARCH_H_
#define REPLACE_BY_LIST_BYTE_SEARCH_H_

#include <cstddef>
#include <string_view>

inline constexpr std::size_t not_found = std::string_view::npos;

// The offset of the first occurrence of a non-empty `needle` in `text`, or not_found: the C
// library's memmem where it has one, the portable search below elsewhere.
std::size_t find_bytes(std::string_view text, std::string_view needle);

// Built on every platform, so that the tests hold it to the same answers as memmem: the
// C++ library's search (memchr and memcmp) for short needles, where its worst case is a
// small multiple of linear, and Boyer-Moore for long ones.
std::size_t find_bytes_portably(std::string_view text, std::string_view needle);

#endif  // REPLACE_BY_LIST_BYTE_SEARCH_H_
