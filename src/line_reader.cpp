#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "file_system.h"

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

line_reader::line_reader() : buffer_(new char[buffer_size]) {}

void line_reader::start_reading(std::FILE* file) {
  file_ = file;
  begin_ = end_ = 0;
  end_of_last_line_ = line_end::none;
  read_failed_ = false;
  bytes_read_ = 0;
}

bool line_reader::refill() {
  if (read_failed_ || file_ == nullptr) return false;
  forget_last_system_failure();
  const long count = read_from_file(file_, buffer_.get(), buffer_size);
  if (count <= 0) {
    read_failed_ = count < 0;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(count);
  bytes_read_ += end_;
  return true;
}

std::string_view line_reader::peek(std::size_t count) {
  if (begin_ == end_) refill();
  return std::string_view(buffer_.get() + begin_, std::min(count, end_ - begin_));
}

bool line_reader::read_line(std::string& line) {
  line.clear();
  bool took_a_byte = false;
  bool ended_by_line_feed = false;
  while (begin_ < end_ || refill()) {
    took_a_byte = true;
    const char* start = buffer_.get() + begin_;
    const std::size_t available = end_ - begin_;
    const void* line_feed = std::memchr(start, '\n', available);
    if (line_feed != nullptr) {
      const std::size_t length = static_cast<const char*>(line_feed) - start;
      line.append(start, length);
      begin_ += length + 1;
      ended_by_line_feed = true;
      break;
    }
    line.append(start, available);
    begin_ = end_;
  }
  if (read_failed_) {
    line.clear();
    end_of_last_line_ = line_end::none;
    return false;
  }
  std::size_t length;
  end_of_last_line_ = cut_line_end(line, ended_by_line_feed, length);
  line.resize(length);
  return took_a_byte;
}
