#include "line_reader.h"

#include <cstring>

line_end cut_line_end(std::string_view line, bool ended_by_line_feed, std::size_t& length) {
  length = line.size();
  if (length == 0 || line.back() != '\r')
    return ended_by_line_feed ? line_end::line_feed : line_end::none;
  --length;
  return ended_by_line_feed ? line_end::carriage_return_line_feed : line_end::none;
}

bool take_line(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t line_feed = text.find('\n');
  const bool ended_by_line_feed = line_feed != std::string_view::npos;
  line = ended_by_line_feed ? text.substr(0, line_feed) : text;
  text.remove_prefix(ended_by_line_feed ? line_feed + 1 : text.size());
  std::size_t length;
  cut_line_end(line, ended_by_line_feed, length);
  line = line.substr(0, length);
  return true;
}

line_reader::line_reader(const owned_file& file, std::size_t block_size,
                         const owned_file* wake_up)
    : file_(file), wake_up_(wake_up), block_size_(block_size), buffer_(new char[block_size]) {}

void line_reader::read_at_least(std::size_t block_size) {
  if (block_size <= block_size_) return;
  // What is still to be taken moves along into the larger buffer.
  std::unique_ptr<char[]> larger(new char[block_size]);
  std::memcpy(larger.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  buffer_ = std::move(larger);
  block_size_ = block_size;
}

line_reader::block line_reader::read_block() {
  if (failed_) return block::failed;
  if (at_end_of_file_) return block::end_of_file;
  // A line the block in hand does not end waits in started_line_, so the whole buffer is
  // free for the next block.
  if (begin_ < end_) {
    started_line_.append(buffer_.get() + begin_, end_ - begin_);
    started_ = true;
  }
  begin_ = end_ = 0;
  forget_last_system_failure();
  const long count = wake_up_ != nullptr
                         ? read_from_file_unless_woken(file_, buffer_.get(), block_size_, *wake_up_)
                         : read_from_file(file_, buffer_.get(), block_size_);
  if (count == read_interrupted) return block::interrupted;
  if (count < 0) {
    failed_ = true;
    return block::failed;
  }
  if (count == 0) {
    at_end_of_file_ = true;
    return block::end_of_file;
  }
  end_ = static_cast<std::size_t>(count);
  bytes_read_ += end_;
  return block::read;
}

std::string_view line_reader::unread() const {
  return std::string_view(buffer_.get() + begin_, end_ - begin_);
}

bool line_reader::take_line(std::string& line) {
  if (failed_) return false;
  const char* start = buffer_.get() + begin_;
  const std::size_t available = end_ - begin_;
  const void* line_feed = std::memchr(start, '\n', available);
  bool ended_by_line_feed = line_feed != nullptr;
  if (ended_by_line_feed) {
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(line_feed) - start);
    if (started_) {
      started_line_.append(start, length);
      line.swap(started_line_);
      started_line_.clear();
      started_ = false;
    } else {
      line.assign(start, length);
    }
    begin_ += length + 1;
  } else {
    // Only the end of the file ends a line without a line feed.
    if (!at_end_of_file_) return false;
    if (!started_ && available == 0) return false;
    started_line_.append(start, available);
    begin_ = end_;
    line.swap(started_line_);
    started_line_.clear();
    started_ = false;
  }
  // A line far longer than the others leaves its buffer behind here; it goes back to the
  // system rather than staying for the rest of the pass.
  if (started_line_.capacity() > (std::size_t{1} << 22)) std::string().swap(started_line_);
  std::size_t length;
  end_of_last_line_ = cut_line_end(line, ended_by_line_feed, length);
  line.resize(length);
  return true;
}
