#include "replacement_list.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// Takes the next line off the front of `text`, which holds a whole file from some point on,
// by the rules of line_reader::read_line.
bool take_line(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t line_feed = text.find('\n');
  if (line_feed == std::string_view::npos) {
    line = text;
    text = {};
  } else {
    line = text.substr(0, line_feed);
    text.remove_prefix(line_feed + 1);
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace

replacement_list::replacement_list(std::size_t small_list_limit)
    : small_list_limit_(small_list_limit), block_(new char[small_list_limit + 1]) {}

int replacement_list::start_reading(std::FILE* file) {
  // One byte more than a small list may have tells a small list from a large one.
  std::size_t size = 0;
  errno = 0;
  while (size <= small_list_limit_) {
    const std::size_t count =
        std::fread(block_.get() + size, 1, small_list_limit_ + 1 - size, file);
    size += count;
    // Asking again at the end of the file would cost one more system call per line.
    if (count == 0 || std::feof(file)) break;
  }
  if (std::ferror(file)) return errno != 0 ? errno : EIO;

  if (size <= small_list_limit_) {
    streaming_ = false;
    if (snapshot_.size() != size || std::memcmp(snapshot_.data(), block_.get(), size) != 0) {
      snapshot_.assign(block_.get(), size);
      find_pairs_in_snapshot();
    }
    return 0;
  }

  streaming_ = true;
  errno = 0;
  if (std::fseek(file, 0, SEEK_SET) != 0) return errno != 0 ? errno : EIO;
  streamed_.start_reading(file);
  streamed_.skip_utf8_byte_order_mark();
  return 0;
}

void replacement_list::find_pairs_in_snapshot() {
  pairs_.clear();
  std::string_view text = snapshot_;
  if (text.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark)
    text.remove_prefix(utf8_byte_order_mark.size());
  std::string_view search_text, replacement_text, separator_line;
  while (take_line(text, search_text) && take_line(text, replacement_text) &&
         take_line(text, separator_line))
    pairs_.push_back({search_text, replacement_text});
}

bool replacement_list::next_streamed_pair() {
  // All three reads are made even when one fails, as the end of the list is only known
  // once a triple cannot be read whole.
  const bool search_read = streamed_.read_line(search_text_);
  const bool replacement_read = streamed_.read_line(replacement_text_);
  const bool separator_read = streamed_.read_line(separator_line_);
  return search_read && replacement_read && separator_read;
}
