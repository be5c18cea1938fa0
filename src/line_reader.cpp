#include "line_reader.h"

#include <cerrno>
#include <cstring>

line_reader::line_reader() : buffer_(new char[buffer_size]) {}

void line_reader::start_reading(std::FILE* file) {
  file_ = file;
  begin_ = end_ = 0;
  end_of_last_line_ = line_end::none;
  read_error_ = 0;
}

bool line_reader::refill() {
  if (read_error_ != 0 || file_ == nullptr) return false;
  errno = 0;
  const std::size_t count = std::fread(buffer_.get(), 1, buffer_size, file_);
  if (count == 0) {
    if (std::ferror(file_)) read_error_ = errno != 0 ? errno : EIO;
    return false;
  }
  begin_ = 0;
  end_ = count;
  return true;
}

void line_reader::skip_utf8_byte_order_mark() {
  if (begin_ == end_ && !refill()) return;
  if (end_ - begin_ >= 3 && std::memcmp(buffer_.get() + begin_, "\xEF\xBB\xBF", 3) == 0)
    begin_ += 3;
}

bool line_reader::read_line(std::string& line) {
  line.clear();
  end_of_last_line_ = line_end::none;
  bool took_a_byte = false;
  while (begin_ < end_ || refill()) {
    took_a_byte = true;
    const char* start = buffer_.get() + begin_;
    const std::size_t available = end_ - begin_;
    const void* line_feed = std::memchr(start, '\n', available);
    if (line_feed != nullptr) {
      const std::size_t length = static_cast<const char*>(line_feed) - start;
      line.append(start, length);
      begin_ += length + 1;
      end_of_last_line_ = line_end::line_feed;
      break;
    }
    line.append(start, available);
    begin_ = end_;
  }
  if (read_error_ != 0) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
    if (end_of_last_line_ == line_end::line_feed)
      end_of_last_line_ = line_end::carriage_return_line_feed;
  }
  return took_a_byte;
}
