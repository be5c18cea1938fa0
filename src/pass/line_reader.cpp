#include "line_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "memory_kept.h"

line_reader::line_reader(const owned_file& file, std::size_t block_size, const owned_file* wake_up)
    : file_(file),
      wake_up_(wake_up),
      block_size_(block_size),
      buffer_(new char[block_size]),
      capacity_(block_size),
      file_size_(size_of_open_file(file)) {}

line_reader::~line_reader() {
  std::free(started_line_);
}

void line_reader::continue_the_started_line(const char* bytes, std::size_t count,
                                            bool line_ends_here) {
  const std::size_t needed = started_size_ + count;
  if (needed > started_capacity_) {
    // Doubling keeps the appends of a long line linear; what is left of the file bounds it.
    std::size_t capacity = line_ends_here ? needed : std::max(needed, 2 * started_capacity_);
    if (file_size_ && *file_size_ >= bytes_read_) {
      const std::uint64_t left = *file_size_ - bytes_read_;
      if (left < capacity - needed) capacity = needed + static_cast<std::size_t>(left);
    }
    char* grown = static_cast<char*>(std::realloc(started_line_, capacity));
    if (grown == nullptr) throw std::bad_alloc();
    started_line_ = grown;
    started_capacity_ = capacity;
  }
  std::memcpy(started_line_ + started_size_, bytes, count);
  started_size_ = needed;
  started_ = true;
}

void line_reader::end_the_started_line(const char* bytes, std::size_t count, std::string& line) {
  const std::size_t size_before = started_size_;
  try {
    continue_the_started_line(bytes, count, true);
    // A string of the line's own size: one grown by appends may hold twice that.
    if (line.capacity() < started_size_) {
      std::string exact;
      exact.reserve(started_size_);
      line.swap(exact);
    }
  } catch (const std::bad_alloc&) {
    started_size_ = size_before;
    throw;
  }
  // Room the line did not fill goes back before the line is copied, in place where the C
  // library can.
  if (started_capacity_ - started_size_ > room_kept_past_a_line) {
    if (char* shrunk = static_cast<char*>(std::realloc(started_line_, started_size_))) {
      started_line_ = shrunk;
      started_capacity_ = started_size_;
    }
  }
  line.assign(started_line_, started_size_);
  if (!keeps_its_memory(started_capacity_)) {
    std::free(started_line_);
    started_line_ = nullptr;
    started_capacity_ = 0;
  }
  started_size_ = 0;
  started_ = false;
}

void line_reader::read_at_least(std::size_t block_size) {
  if (block_size <= block_size_) return;
  if (capacity_ < block_size) {
    // What is still to be taken moves along into the larger buffer.
    std::unique_ptr<char[]> larger(new char[block_size]);
    std::memcpy(larger.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    buffer_ = std::move(larger);
    capacity_ = block_size;
  }
  block_size_ = block_size;
}

void line_reader::give_back_the_blocks() noexcept {
  buffer_.reset();
  capacity_ = 0;
  ahead_.reset();
  ahead_capacity_ = 0;
  ahead_count_ = -1;
  begin_ = end_ = 0;
  std::free(started_line_);
  started_line_ = nullptr;
  started_size_ = started_capacity_ = 0;
  started_ = false;
  at_end_of_file_ = true;
}

void line_reader::read_ahead() {
  if (failed_ || at_end_of_file_ || ahead_count_ >= 0) return;
  // A help, not a need: where memory does not have the buffer, the next block is read then.
  if (ahead_capacity_ < block_size_) {
    ahead_.reset();
    ahead_capacity_ = 0;
    ahead_.reset(new (std::nothrow) char[block_size_]);
    if (!ahead_) return;
    ahead_capacity_ = block_size_;
  }
  const long count = read_from_file(file_, ahead_.get(), block_size_);
  if (count >= 0) ahead_count_ = count;
}

line_reader::block line_reader::read_block() {
  if (failed_) return block::failed;
  if (at_end_of_file_) return block::end_of_file;
  // A line the block in hand does not end waits in started_line_, so the whole buffer is
  // free for the next block.
  if (begin_ < end_) continue_the_started_line(buffer_.get() + begin_, end_ - begin_, false);
  begin_ = end_ = 0;
  if (ahead_count_ >= 0) {
    buffer_.swap(ahead_);
    std::swap(capacity_, ahead_capacity_);
    const long count = ahead_count_;
    ahead_count_ = -1;
    return take_the_bytes_read(count);
  }
  // The buffer taken from a read ahead may be smaller than the blocks asked for since.
  if (capacity_ < block_size_) {
    buffer_.reset(new char[block_size_]);
    capacity_ = block_size_;
  }
  forget_last_system_failure();
  const long count = wake_up_ != nullptr
                         ? read_from_file_unless_woken(file_, buffer_.get(), block_size_, *wake_up_)
                         : read_from_file(file_, buffer_.get(), block_size_);
  if (count == read_interrupted) return block::interrupted;
  return take_the_bytes_read(count);
}

line_reader::block line_reader::take_the_bytes_read(long count) {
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
  // Where the block's whole lines end, which the pass asks for at every line.
  const std::size_t last_line_feed = std::string_view(buffer_.get(), end_).rfind('\n');
  after_last_line_feed_ =
      last_line_feed == std::string_view::npos ? end_ : end_ - last_line_feed - 1;
  return block::read;
}

std::string_view line_reader::unread() const {
  return std::string_view(buffer_.get() + begin_, end_ - begin_);
}

bool line_reader::skip_byte_order_mark() {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (started_ || !unread().starts_with(mark)) return false;
  begin_ += mark.size();
  after_last_line_feed_ = std::min(after_last_line_feed_, end_ - begin_);
  return true;
}

std::string_view line_reader::whole_lines_unread() const {
  const std::string_view bytes = unread();
  if (started_ || failed_ || bytes.size() <= after_last_line_feed_) return {};
  return bytes.substr(0, bytes.size() - after_last_line_feed_);
}

std::string_view line_reader::take_whole_lines(std::size_t bytes) {
  const std::string_view lines(buffer_.get() + begin_, bytes);
  begin_ += bytes;
  if (bytes != 0) {
    std::size_t kept;
    end_of_last_line_ = cut_line_end(lines.substr(0, bytes - 1), true, kept);
  }
  return lines;
}

bool line_reader::take_line(std::string& line) {
  if (failed_) return false;
  const char* start = buffer_.get() + begin_;
  const std::size_t available = end_ - begin_;
  const void* line_feed = std::memchr(start, '\n', available);
  bool ended_by_line_feed = line_feed != nullptr;
  if (ended_by_line_feed) {
    const std::size_t length =
        static_cast<std::size_t>(static_cast<const char*>(line_feed) - start);
    if (started_)
      end_the_started_line(start, length, line);
    else
      line.assign(start, length);
    begin_ += length + 1;
  } else {
    // Only the end of the file ends a line without a line feed.
    if (!at_end_of_file_) return false;
    if (!started_ && available == 0) return false;
    end_the_started_line(start, available, line);
    begin_ = end_;
  }
  std::size_t length;
  end_of_last_line_ = cut_line_end(line, ended_by_line_feed, length);
  line.resize(length);
  return true;
}
