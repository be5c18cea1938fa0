#include "line_reader.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif  // _WIN32

#include <string>
#include <vector>

#include "file_system.h"
#include "temporary_folder.h"

namespace {

// A pipe, both ends of the program's own kind.
bool make_pipe(owned_file& reading_end, owned_file& writing_end) {
#ifdef _WIN32
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, nullptr, 0)) return false;
  reading_end = owned_file(reinterpret_cast<std::intptr_t>(reading));
  writing_end = owned_file(reinterpret_cast<std::intptr_t>(writing));
#else
  int ends[2];
  if (pipe(ends) != 0) return false;
  reading_end = owned_file(ends[0]);
  writing_end = owned_file(ends[1]);
#endif  // _WIN32
  return true;
}

struct read_line {
  std::string text;
  line_end end;
  bool operator==(const read_line&) const = default;
};

// All the lines of a file holding `bytes`, taken as the pass takes them: every line that a
// block completes, then the next block; with `whole_lines_as_views`, the block's whole lines
// after its first taken all at once, without copying, as the walk of a block takes them; with
// `reading_ahead`, each next block read while the block in hand is taken, and every other
// block larger than the one before, so that a block read ahead is smaller than the blocks
// asked for.
std::vector<read_line> all_lines(const std::string& bytes, std::size_t block_size,
                                 bool whole_lines_as_views = false, bool reading_ahead = false) {
  temporary_folder folder;
  folder.write("text", bytes);
  const owned_file file = open_file_for_reading(folder.path_of("text").c_str());
  line_reader reader(file, block_size);
  std::vector<read_line> lines;
  std::string line = "left over";
  for (std::size_t blocks = 1;; ++blocks) {
    const line_reader::block block = reader.read_block();
    if (reading_ahead) {
      const std::string_view unread = reader.unread();
      const std::string copy(unread);
      reader.read_ahead();
      EXPECT_EQ(reader.unread().data(), unread.data()) << "the block in hand stays where it is";
      EXPECT_EQ(reader.unread(), copy);
      if (blocks % 2 == 0) reader.read_at_least(block_size + blocks);
    }
    while (reader.take_line(line)) {
      lines.push_back({line, reader.end_of_last_line()});
      if (!whole_lines_as_views) continue;
      const std::string_view whole = reader.whole_lines_unread();
      if (whole.empty()) continue;
      EXPECT_EQ(whole.back(), '\n');
      EXPECT_EQ(whole.data(), reader.unread().data());
      const std::string_view taken = reader.take_whole_lines(whole.size());
      EXPECT_EQ(taken.data(), whole.data());
      EXPECT_EQ(reader.unread().data(), whole.data() + whole.size());
      // Each line by the rule of a text held whole; the last one's end as the reader tells it.
      std::string_view rest = taken;
      std::string_view view;
      while (take_line(rest, view)) {
        const bool cr = view.data()[view.size()] == '\r';
        lines.push_back({std::string(view), rest.empty() ? reader.end_of_last_line()
                                            : cr         ? line_end::carriage_return_line_feed
                                                         : line_end::line_feed});
      }
    }
    if (block == line_reader::block::end_of_file) break;
    EXPECT_EQ(block, line_reader::block::read);
    if (block != line_reader::block::read) break;
  }
  return lines;
}

// The same text held whole, as the list is: the lines without their ends.
std::vector<std::string> all_lines_taken(std::string_view text) {
  std::vector<std::string> lines;
  std::string_view line;
  while (take_line(text, line)) lines.emplace_back(line);
  return lines;
}

std::vector<std::string> texts_of(const std::vector<read_line>& lines) {
  std::vector<std::string> texts;
  for (const read_line& line : lines) texts.push_back(line.text);
  return texts;
}

constexpr line_end lf = line_end::line_feed;
constexpr line_end crlf = line_end::carriage_return_line_feed;
constexpr line_end none = line_end::none;

}  // namespace

TEST(line_reader, lines_and_their_ends) {
  struct case_row {
    std::string bytes;
    std::vector<read_line> expected;
  };
  const std::string long_line(200000, 'x');
  // Line ends that straddle the end of a block of 64 KiB, one of the sizes read below.
  const std::string block_less_one(65535, 'x');
  const std::string block(65536, 'x');
  const std::string block_and_one(65537, 'x');
  const case_row rows[] = {
      {"", {}},
      {"\n", {{"", lf}}},
      {"\n\n", {{"", lf}, {"", lf}}},
      {"a\nb", {{"a", lf}, {"b", none}}},
      {"a\nb\n", {{"a", lf}, {"b", lf}}},
      {"a\r\nb\r\n", {{"a", crlf}, {"b", crlf}}},
      {"a\r\nb\r", {{"a", crlf}, {"b", none}}},
      {"\r", {{"", none}}},
      {"a\rb\n\r\r\n", {{"a\rb", lf}, {"\r", crlf}}},
      {std::string("a\0b\n", 4), {{std::string("a\0b", 3), lf}}},
      {long_line + "\r\n" + long_line, {{long_line, crlf}, {long_line, none}}},
      {"\xEF\xBB\xBFx\n", {{"\xEF\xBB\xBFx", lf}}},
      {block_less_one + "\r\nz", {{block_less_one, crlf}, {"z", none}}},
      {block + "\r\nz", {{block, crlf}, {"z", none}}},
      {block_and_one + "\r\nz", {{block_and_one, crlf}, {"z", none}}},
      {block_less_one.substr(2) + "\r\n\r\n", {{block_less_one.substr(2), crlf}, {"", crlf}}},
      {block_less_one + "\r", {{block_less_one, none}}},
      {block + "\r", {{block, none}}},
      {block_less_one + "\r\r\n", {{block_less_one + "\r", crlf}}},
  };
  // Blocks of one byte and of three put every line end on a block's edge somewhere.
  for (const case_row& row : rows) {
    for (const std::size_t block_size :
         {std::size_t{1}, std::size_t{3}, std::size_t{65536}, std::size_t{1} << 18})
      for (const bool whole_lines_as_views : {false, true})
        for (const bool reading_ahead : {false, true})
          EXPECT_EQ(all_lines(row.bytes, block_size, whole_lines_as_views, reading_ahead),
                    row.expected)
              << row.bytes.substr(0, 20) << " (" << row.bytes.size() << " bytes, blocks of "
              << block_size << (whole_lines_as_views ? ", whole lines as views" : "")
              << (reading_ahead ? ", read ahead)" : ")");
    EXPECT_EQ(all_lines_taken(row.bytes), texts_of(row.expected))
        << row.bytes.substr(0, 20) << " (" << row.bytes.size() << " bytes)";
  }
}

TEST(line_reader, larger_blocks_keep_what_was_not_taken_yet) {
  temporary_folder folder;
  folder.write("text", "one\ntwo\nthree\nfour");
  const owned_file file = open_file_for_reading(folder.path_of("text").c_str());
  line_reader reader(file, 6);
  std::string line;
  ASSERT_EQ(reader.read_block(), line_reader::block::read);
  ASSERT_TRUE(reader.take_line(line));
  EXPECT_EQ(line, "one");
  reader.read_at_least(64);
  EXPECT_EQ(reader.unread(), "tw");
  EXPECT_FALSE(reader.take_line(line)) << "a line the block does not end is not taken";
  ASSERT_EQ(reader.read_block(), line_reader::block::read);
  EXPECT_EQ(reader.unread(), "o\nthree\nfour");
  ASSERT_TRUE(reader.take_line(line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(reader.take_line(line));
  EXPECT_EQ(line, "three");
  EXPECT_FALSE(reader.take_line(line));
  EXPECT_EQ(reader.read_block(), line_reader::block::end_of_file);
  ASSERT_TRUE(reader.take_line(line));
  EXPECT_EQ(line, "four");
  EXPECT_EQ(reader.end_of_last_line(), line_end::none);
  EXPECT_FALSE(reader.take_line(line));
  EXPECT_EQ(reader.bytes_read(), 18u);
}

TEST(line_reader, a_read_error_ends_the_lines_and_is_kept) {
  // A file open only for writing cannot be read, on any system.
  const temporary_folder folder;
  const owned_file unreadable = take_file_for_writing(folder.path_of("input.txt").c_str()).file;
  ASSERT_TRUE(unreadable.is_open());
  line_reader reader(unreadable, 4096);
  std::string line = "old";
  EXPECT_EQ(reader.read_block(), line_reader::block::failed);
  EXPECT_FALSE(reader.take_line(line));
  EXPECT_EQ(reader.read_block(), line_reader::block::failed);
}

TEST(line_reader, a_whole_line_from_a_pipe_is_taken_without_waiting_for_more) {
  owned_file reading_end;
  owned_file writing_end;
  ASSERT_TRUE(make_pipe(reading_end, writing_end));
  line_reader reader(reading_end, 4096);
  std::string line;
  ASSERT_EQ(write_to_file(writing_end, "one\ntw", 6), 6u);
  // With the writing end still open, a reader that waited for a full block would hang here.
  ASSERT_EQ(reader.read_block(), line_reader::block::read);
  ASSERT_TRUE(reader.take_line(line));
  EXPECT_EQ(line, "one");
  EXPECT_FALSE(reader.take_line(line));
  ASSERT_EQ(write_to_file(writing_end, "o\n", 2), 2u);
  ASSERT_EQ(reader.read_block(), line_reader::block::read);
  ASSERT_TRUE(reader.take_line(line));
  EXPECT_EQ(line, "two");
  writing_end.close();
  EXPECT_EQ(reader.read_block(), line_reader::block::end_of_file);
  EXPECT_FALSE(reader.take_line(line));
}
