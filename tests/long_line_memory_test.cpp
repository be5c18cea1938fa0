// Long lines in bounded memory: the program runs under an address-space limit a little above
// twice the longer of the line read and written and its own needs, so a line held once more than
// that fails on any machine, whatever its speed.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "temporary_folder.h"

namespace {

constexpr unsigned long long megabyte = 1 << 20;

// What the program needs besides the lines: its code, the C and C++ libraries, the blocks it
// reads, the output it holds, and the room the C library's heap keeps once large blocks come
// and go (about 20 MB with glibc). A third copy of any line below fails.
constexpr unsigned long long program_base = 24 * megabyte;

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

// An address-space limit is a Linux limit; a sanitized program reserves far more address
// space than any limit, so the test is not built there.
#if !PROGRAM_UNDER_TEST_IS_SANITIZED
TEST(end_to_end_linux_only, a_long_line_needs_at_most_twice_its_size_read_or_written) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::string output;
    // The longest line of the input or the output.
    std::size_t longest_line;
  };
  const std::string short_lines = repeated("ab\n", 3 * megabyte);
  // Runs of one letter, the longest first: at each byte of a run of that letter they all end.
  std::string nested_runs;
  for (std::size_t run = 64; run > 0; --run) nested_runs += std::string(run, 'a') + "\nb\n\n";
  const case_row rows[] = {
      {"64 MB of one line, shrinking and growing back", repeated("abcd", 16 * megabyte) + "\n",
       "ab\nX\n\ncd\nYY\n\n", repeated("XYY", 16 * megabyte) + "\n", 64 * megabyte},
      {"24 MB of one line that collapses", repeated(std::string(1000, 'a') + "-", 24000) + "\n",
       "aa\na\n\n", repeated("a-", 24000) + "\n", 24 * 1001 * 1000},
      {"a line of 24 MB between 9 MB of short ones",
       short_lines + repeated("abcd", 6 * megabyte) + "\n" + short_lines, "cd\nY\n\n",
       short_lines + repeated("abY", 6 * megabyte) + "\n" + short_lines, 24 * megabyte},
      {"a line of 200 KB in one block, where 64 texts end at nearly every byte",
       std::string(200000, 'a') + "\n", nested_runs, std::string(3125, 'b') + "\n", 200001},
      // Lines that the pairs lengthen: the line and its rewriting are all that is held, of
      // whichever size the rewriting takes, and the line allowed is long enough for them.
      {"16 MB of one letter, each made four", std::string(16 * megabyte, 'a') + "\n", "a\naaaa\n\n",
       std::string(64 * megabyte, 'a') + "\n", 64 * megabyte},
      {"32 MB lengthened by half by a pair that makes no occurrence",
       repeated("abcd", 8 * megabyte) + "\n", "ab\nXYZW\n\n",
       repeated("XYZWcd", 8 * megabyte) + "\n", 48 * megabyte},
      {"16 MB lengthened twice by the repeated rule", std::string(16 * megabyte, 'a') + "b\n",
       "ab\nbXa\n\n", "b" + repeated("Xa", 16 * megabyte) + "\n", 32 * megabyte + 1},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    program_options options;
    options.address_space_limit = 2 * row.longest_line + program_base;
    const program_result result = run_program(folder.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    // Nothing to say: a pair whose replacement holds its text does what it was meant to.
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(folder.read("output.txt") == row.output);
  }
}
#endif  // !PROGRAM_UNDER_TEST_IS_SANITIZED

// Lines one after another that the pairs lengthen a hundredfold, each to 5.5 MB, on as many
// threads as the limit allows (two under it, where the machine has two processors): a block's
// output is written once it is far larger than the block rather than held whole until the next
// block, and a thread that stops at its bound keeps only its output, so that the whole text's 111
// MB of output never needs more than a few lines' room at once.
#if !PROGRAM_UNDER_TEST_IS_SANITIZED
TEST(end_to_end_linux_only, lines_that_grow_long_one_after_another_are_not_held_whole) {
  const std::string line = repeated("ab", 32500);
  const std::string grown = repeated(std::string(170, 'Y') + "b", 32500);
  temporary_folder folder;
  folder.write("input.txt", repeated(line + "\n", 20));
  folder.write("list.txt", "a\n" + std::string(170, 'Y') + "\n\n");
  program_options options;
  options.address_space_limit = 80 * megabyte;
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_TRUE(folder.read("output.txt") == repeated(grown + "\n", 20));
}
#endif  // !PROGRAM_UNDER_TEST_IS_SANITIZED
