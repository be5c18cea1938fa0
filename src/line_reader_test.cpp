/*
 * Runs the same bytes through both ways of cutting lines, a reader fed by a stdio stream and
 * take_line over text held whole, and expects the same lines from each. Helpers turn a byte string
 * into a stream and gather the lines with their ends, so a table row is only bytes and expected
 * lines. Other tests move one reader between files, read a stream that refuses reading, and read a
 * pipe whose writer is still open.
 */
#include "line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace {

// A pipe of the C runtime's descriptors, in binary mode as the program reads its files.
#ifdef _WIN32
int make_pipe(int ends[2]) {
  // The buffer asked for holds far more than the 8 bytes the pipe test writes, so its writes
  // return although the same thread reads only afterwards.
  return _pipe(ends, 4096, _O_BINARY);
}
#else
int make_pipe(int ends[2]) {
  return pipe(ends);
}
#endif

struct read_line {
  std::string text;
  line_end end;
  bool operator==(const read_line&) const = default;
};

// The caller closes the stream, which also deletes the file. The rewind is needed twice over:
// reading starts at the first byte, and C allows no read straight after a write without
// repositioning.
std::FILE* file_holding(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

std::vector<read_line> all_lines(const std::string& bytes) {
  std::FILE* file = file_holding(bytes);
  line_reader reader;
  reader.start_reading(file);
  std::vector<read_line> lines;
  // Not empty at first, so that for a file without lines the check below shows that read_line
  // itself emptied it.
  std::string line = "left over";
  while (reader.read_line(line)) lines.push_back({line, reader.end_of_last_line()});
  EXPECT_EQ(line, "");
  EXPECT_FALSE(reader.read_failed());
  std::fclose(file);
  return lines;
}

// The same text held whole, as the list is: the lines without their ends.
std::vector<std::string> all_lines_taken(std::string_view text) {
  std::vector<std::string> lines;
  std::string_view line;
  while (take_line(text, line)) lines.emplace_back(line);
  return lines;
}

// take_line does not report how a line ended, so only the texts can be compared with its result.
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
  // Reads come in blocks of 64 KiB: line ends that straddle a block's end.
  const std::string block_less_one(65535, 'x');
  const std::string block(65536, 'x');
  const std::string block_and_one(65537, 'x');
  // With 65535 bytes before it, the CR is the last byte of the first block and the LF the first of
  // the second. With 65533, the first line's end fits at 65533 and 65534, and the empty line's CR
  // and LF are split instead. A CR at the very end of the file is dropped, yet the end counts as
  // none; of two before a LF only one goes.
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
  for (const case_row& row : rows) {
    const std::vector<read_line> lines = all_lines(row.bytes);
    EXPECT_EQ(lines, row.expected)
        << row.bytes.substr(0, 20) << " (" << row.bytes.size() << " bytes)";
    EXPECT_EQ(all_lines_taken(row.bytes), texts_of(row.expected))
        << row.bytes.substr(0, 20) << " (" << row.bytes.size() << " bytes)";
  }
}

TEST(line_reader, one_reader_serves_files_in_turn) {
  std::FILE* first = file_holding("one\ntwo\n");
  std::FILE* second = file_holding("three");
  line_reader reader;
  std::string line;
  reader.start_reading(first);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "one");
  // "two" is still unread in the first file here; none of it may show up before "three".
  reader.start_reading(second);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "three");
  EXPECT_FALSE(reader.read_line(line));
  std::fclose(first);
  std::fclose(second);
}

TEST(line_reader, a_read_error_ends_the_lines_and_is_kept) {
  // A file open only for writing cannot be read, on any system.
  const temporary_folder folder;
  folder.write("input.txt", "one\n");
  // Appending keeps the bytes already there, so the false below comes from the failed read and not
  // from an empty file.
  std::FILE* unreadable = std::fopen(folder.path_of("input.txt").c_str(), "ab");
  ASSERT_NE(unreadable, nullptr);
  line_reader reader;
  reader.start_reading(unreadable);
  std::string line = "old";
  EXPECT_FALSE(reader.read_line(line));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.read_failed());
  EXPECT_FALSE(reader.read_line(line));
  std::fclose(unreadable);
}

TEST(line_reader, a_whole_line_from_a_pipe_is_taken_without_waiting_for_more) {
  int ends[2];
  ASSERT_EQ(make_pipe(ends), 0);
  std::FILE* reading_end = fdopen(ends[0], "rb");
  line_reader reader;
  reader.start_reading(reading_end);
  std::string line;
  ASSERT_EQ(write(ends[1], "one\ntw", 6), 6);
  // With the writing end still open, a reader that waited for a full block would hang here.
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "one");
  // Completes the "tw" already sent, which the reader has to keep between the two calls.
  ASSERT_EQ(write(ends[1], "o\n", 2), 2);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "two");
  // With the only writing end closed the pipe reports its end; left open, the next read_line would
  // wait forever.
  close(ends[1]);
  EXPECT_FALSE(reader.read_line(line));
  std::fclose(reading_end);
}
