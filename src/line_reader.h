// Reads a file line by line in large blocks, with the line-end rules of the working files.
#ifndef REPLACE_BY_LIST_LINE_READER_H_
#define REPLACE_BY_LIST_LINE_READER_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

enum class line_end { none, line_feed, carriage_return_line_feed };

// One reader serves many files in turn (the list is read anew for every input line), so
// its buffer is allocated once.
class line_reader {
 public:
  line_reader();

  // Starts reading `file` (not owned) from its current position.
  void start_reading(std::FILE* file);

  // Skips a UTF-8 byte-order mark at the current position, as Windows editors write one
  // at the start of a file.
  void skip_utf8_byte_order_mark();

  // Takes the next line into `line`, without its end. A line ends at a line feed or at the
  // end of the file; a carriage return right before the line feed, or at the very end of
  // the file, is not part of the line. Returns false, with `line` empty, when not a single
  // byte was left, or on a read error (see `read_error`).
  bool read_line(std::string& line);

  // How the line last read ended.
  line_end end_of_last_line() const { return end_of_last_line_; }

  // The errno value of a failed read, 0 when none failed. Once a read has failed, every
  // further read_line returns false.
  int read_error() const { return read_error_; }

 private:
  bool refill();

  static constexpr std::size_t buffer_size = 1 << 16;
  std::unique_ptr<char[]> buffer_;
  std::FILE* file_ = nullptr;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  line_end end_of_last_line_ = line_end::none;
  int read_error_ = 0;
};

#endif  // REPLACE_BY_LIST_LINE_READER_H_
