// Reads a file in large blocks and takes the lines that they complete, by the one line rule
// of the working files.
#ifndef REPLACE_BY_LIST_LINE_READER_H_
#define REPLACE_BY_LIST_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "file_system.h"
#include "line_ends.h"
#include "text_lines.h"

// The pass asks the system as seldom as it can: one read brings a block, and every line that
// the block completes is taken before the next read.
class line_reader {
 public:
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;
  ~line_reader();

  enum class block { read, end_of_file, interrupted, failed };

  // Blocks of `block_size` bytes, until read_at_least asks for more. A wait for the file ends
  // when `wake_up`, if given, has something to read (see read_from_file_unless_woken).
  line_reader(const owned_file& file, std::size_t block_size, const owned_file* wake_up = nullptr);

  // Reads what the file has, up to the block size, waiting only when it has nothing yet:
  // a line that comes through a pipe is taken at once. Called once take_line has taken
  // every line of the block in hand. `failed`: last_system_failure says why, and every
  // later read fails too; `interrupted`: a signal came while it waited, or the wake-up.
  // Throws std::bad_alloc when the line it continues does not fit in memory, and then
  // holds what it held before.
  block read_block();

  // Takes the next line that the blocks read so far complete, without its end (see
  // cut_line_end), or at the end of the file what is left. False when there is none.
  bool take_line(std::string& line);

  // Takes the next `bytes` bytes of whole_lines_unread(), a number of whole lines, as they
  // are, with their ends: the view is valid until the next read_block.
  std::string_view take_whole_lines(std::size_t bytes);

  // The bytes not yet taken of the block in hand.
  std::string_view unread() const;

  // Takes a UTF-8 byte-order mark at the start of what is unread, where no line is started:
  // true when there was one.
  bool skip_byte_order_mark();

  // The lines of the block in hand that take_line would take next, whole with their line
  // feeds, up to the last line feed of the block: what the file holds there, as read, while
  // no line is started in an earlier block. Valid until the next read_block.
  std::string_view whole_lines_unread() const;

  // Reads the next block now, into a buffer of its own, while the lines of the block in hand
  // are still in use (the views of them stay valid): the next read_block takes it rather
  // than read. Only for a file whose reads do not wait. A read that fails or is interrupted
  // here is made again by read_block, which then says why.
  void read_ahead();

  // Reads larger blocks from now on (never smaller ones). Throws std::bad_alloc, and then
  // reads blocks of the size before.
  void read_at_least(std::size_t block_size);

  // The memory of the blocks and of a started line, once nothing more is to be read or taken.
  void give_back_the_blocks() noexcept;

  // The size of the blocks read from now on.
  std::size_t block_size() const { return block_size_; }

  // How many bytes have been read from the file so far.
  std::uint64_t bytes_read() const { return bytes_read_; }

  // How the line last taken ended.
  line_end end_of_last_line() const { return end_of_last_line_; }

 private:
  const owned_file& file_;
  const owned_file* wake_up_;
  std::size_t block_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // The block read ahead and its size (none read ahead: -1), in a buffer of its own.
  std::unique_ptr<char[]> ahead_;
  std::size_t ahead_capacity_ = 0;
  long ahead_count_ = -1;
  // The bytes just read into buffer_ made the block in hand.
  block take_the_bytes_read(long count);
  // Holds the start of a line that the blocks read so far do not end yet, growing in place
  // where the C library can (realloc moves a large block by remapping its pages): a long
  // line is held once while it is read, and once more only while it is handed over.
  // Throws std::bad_alloc, and then holds what it held before.
  void continue_the_started_line(const char* bytes, std::size_t count, bool line_ends_here);
  // The line started, with `count` more bytes, made `line`; the started line's memory goes
  // back when it is large. Throws std::bad_alloc, and then holds what it held before.
  void end_the_started_line(const char* bytes, std::size_t count, std::string& line);

  char* started_line_ = nullptr;
  std::size_t started_size_ = 0;
  std::size_t started_capacity_ = 0;
  bool started_ = false;
  // The size of the file when the reading began, where it has one: a line never grows past
  // what is left of it, so the started line is never given room it cannot fill.
  std::optional<std::uint64_t> file_size_;
  bool at_end_of_file_ = false;
  bool failed_ = false;
  line_end end_of_last_line_ = line_end::none;
  // How many bytes of the block follow its last line feed (all of it when it has none).
  std::size_t after_last_line_feed_ = 0;
  std::uint64_t bytes_read_ = 0;
};

#endif  // REPLACE_BY_LIST_LINE_READER_H_
