/*
 * Each line shown adds bits for its bytes and adjacent pairs; only forget_all clears them.
 */
#include "byte_pair_filter.h"

void byte_pair_filter::forget_all() {
  bits_.fill(0);
}

void byte_pair_filter::remember(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    set(65536 + static_cast<unsigned char>(line[i]));
    if (i + 1 < line.size()) set(byte_pair(line[i], line[i + 1]));
  }
}
