#include "line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct read_line {
  std::string text;
  line_end end;
  bool operator==(const read_line&) const = default;
};

std::FILE* file_holding(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

std::vector<read_line> all_lines(const std::string& bytes, bool skip_byte_order_mark = false) {
  std::FILE* file = file_holding(bytes);
  line_reader reader;
  reader.start_reading(file);
  if (skip_byte_order_mark) reader.skip_utf8_byte_order_mark();
  std::vector<read_line> lines;
  std::string line = "left over";
  while (reader.read_line(line)) lines.push_back({line, reader.end_of_last_line()});
  EXPECT_EQ(line, "");
  EXPECT_EQ(reader.read_error(), 0);
  std::fclose(file);
  return lines;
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
  };
  for (const case_row& row : rows)
    EXPECT_EQ(all_lines(row.bytes), row.expected) << row.bytes.substr(0, 20);
}

TEST(line_reader, a_utf8_byte_order_mark_is_skipped_only_at_the_start) {
  EXPECT_EQ(all_lines("\xEF\xBB\xBFx\n\xEF\xBB\xBFy", true),
            (std::vector<read_line>{{"x", lf}, {"\xEF\xBB\xBFy", none}}));
  EXPECT_EQ(all_lines("\xEF\xBB\xBF", true), std::vector<read_line>{});
  EXPECT_EQ(all_lines("\xEF\xBB", true), (std::vector<read_line>{{"\xEF\xBB", none}}));
}

TEST(line_reader, one_reader_serves_files_in_turn) {
  std::FILE* first = file_holding("one\ntwo\n");
  std::FILE* second = file_holding("three");
  line_reader reader;
  std::string line;
  reader.start_reading(first);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "one");
  reader.start_reading(second);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "three");
  EXPECT_FALSE(reader.read_line(line));
  std::fclose(first);
  std::fclose(second);
}

TEST(line_reader, a_read_error_ends_the_lines_and_is_kept) {
  // Reading a folder fails on Linux with EISDIR.
  std::FILE* folder = std::fopen("/", "rb");
  if (folder == nullptr) GTEST_SKIP() << "this system does not open folders as files";
  line_reader reader;
  reader.start_reading(folder);
  std::string line = "old";
  EXPECT_FALSE(reader.read_line(line));
  EXPECT_EQ(line, "");
  EXPECT_NE(reader.read_error(), 0);
  EXPECT_FALSE(reader.read_line(line));
  std::fclose(folder);
}
