// Reads a file line by line in large blocks, by the one line rule of the working files.
#ifndef REPLACE_BY_LIST_LINE_READER_H_
#define REPLACE_BY_LIST_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

enum class line_end { none, line_feed, carriage_return_line_feed };

// How output lines end: as they ended when read, or (as Windows text files do) always with
// CR LF.
enum class output_line_ends { as_read, carriage_return_line_feed };

// The line rule, for a file read in blocks and for one held whole alike: a line ends at a
// line feed or at the end of the file, and a carriage return right before that end is not
// part of it. `line` holds the bytes before the line feed (all that is left, when there is
// no line feed); returns how the line ended and shortens `length` to the line's own bytes.
line_end cut_line_end(std::string_view line, bool ended_by_line_feed, std::size_t& length);

// Takes the next line off the front of `text`, which holds a file from some point to its
// end. False when `text` is empty.
bool take_line(std::string_view& text, std::string_view& line);

// One reader serves many files in turn, so its buffer is allocated once.
class line_reader {
 public:
  line_reader();

  // Starts reading `file` (not owned) from its current position.
  void start_reading(std::FILE* file);

  // Takes the next line into `line`, without its end (see cut_line_end). Returns as soon as
  // a whole line is there, without waiting to fill the buffer. Returns false, with `line`
  // empty, when not a single byte was left, or on a read error (see `read_failed`).
  bool read_line(std::string& line);

  // The bytes at the current position, up to `count` of them, reading the file if nothing
  // is there yet; fewer at the end of the file.
  std::string_view peek(std::size_t count);

  // How many bytes have been read from the file so far.
  std::uint64_t bytes_read() const { return bytes_read_; }

  // How the line last read ended.
  line_end end_of_last_line() const { return end_of_last_line_; }

  // Whether a read failed (last_system_failure says why, right after read_line). Once a
  // read has failed, every further read_line returns false.
  bool read_failed() const { return read_failed_; }

 private:
  bool refill();

  static constexpr std::size_t buffer_size = 1 << 16;
  std::unique_ptr<char[]> buffer_;
  std::FILE* file_ = nullptr;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  line_end end_of_last_line_ = line_end::none;
  bool read_failed_ = false;
  std::uint64_t bytes_read_ = 0;
};

#endif  // REPLACE_BY_LIST_LINE_READER_H_
