#include "replacement_list.h"

#include <algorithm>

#include "file_system.h"
#include "line_reader.h"

namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t block_size = 1 << 16;

}  // namespace

bool replacement_list::read(std::FILE* file) {
  std::size_t size = 0;
  for (;;) {
    if (bytes_read_.size() - size < block_size)
      bytes_read_.resize(std::max(size + block_size, 2 * size));
    forget_last_system_failure();
    const long count = read_from_file(file, bytes_read_.data() + size, bytes_read_.size() - size);
    if (count < 0) return false;
    if (count == 0) break;
    size += static_cast<std::size_t>(count);
  }
  const std::string_view read_now(bytes_read_.data(), size);
  if (read_now != bytes_) {
    bytes_.assign(read_now);
    find_pairs();
  }
  return true;
}

void replacement_list::find_pairs() {
  pairs_.clear();
  std::string_view text = bytes_;
  if (text.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark)
    text.remove_prefix(utf8_byte_order_mark.size());
  std::string_view search_text, replacement_text, separator_line;
  while (take_line(text, search_text) && take_line(text, replacement_text) &&
         take_line(text, separator_line))
    pairs_.push_back({search_text, replacement_text});
}
