/*
 * Checks what answer_to decides for whole command lines: run, help, version or a complaint, each
 * with its exit status and stream. The system's habit about /? is passed in as a flag, so the
 * answers of Windows and of POSIX systems are both tested wherever the tests run. The help text is
 * also checked for the names it must mention and for the width of its lines.
 */
#include "program_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "program_identity.h"
#include "windows_1251.h"

namespace {

const std::string help_line_with_slash(windows_1251(u8"  --help, -h, /?   эта справка\n"));

// `named` goes in unchanged, so a row gives the argument as the message shows it: the three
// control characters of "two\nlines\r\t" are already three '?'.
std::string unknown_argument_line(const std::string& named) {
  return std::string(windows_1251(u8"Неизвестный аргумент \"")) + named +
         std::string(windows_1251(u8"\": программа работает без аргументов. Справка: ")) +
         "replace-by-list --help\n";
}

}  // namespace

TEST(program_arguments, no_arguments_let_the_program_run) {
  EXPECT_FALSE(answer_to({}, false));
  EXPECT_FALSE(answer_to({}, true));
}

TEST(program_arguments, each_command_line_gets_its_answer_and_status) {
  enum class answer { help, version, unknown };
  struct case_row {
    std::vector<std::string_view> arguments;
    bool slash_question_mark_asks_for_help;
    answer expected;
    std::string named = "";  // the argument an unknown-argument line names
  };
  const case_row rows[] = {
      {{"--help"}, false, answer::help},
      {{"-h"}, true, answer::help},
      {{"/?"}, true, answer::help},
      {{"--version"}, false, answer::version},
      {{"--version", "--help"}, true, answer::help},
      {{"-h", "--version", "-h"}, false, answer::help},
      {{"--version", "--version"}, false, answer::version},
      // On POSIX systems /? is a path the program has no use for.
      {{"/?"}, false, answer::unknown, "/?"},
      {{"--HELP"}, true, answer::unknown, "--HELP"},
      {{"-help"}, true, answer::unknown, "-help"},
      {{"/h"}, true, answer::unknown, "/h"},
      {{"input.txt"}, true, answer::unknown, "input.txt"},
      {{""}, false, answer::unknown, ""},
      // The first argument not understood is named, even after a question.
      {{"--help", "extra", "more"}, false, answer::unknown, "extra"},
      {{"--version", "-v"}, false, answer::unknown, "-v"},
      // Whatever the argument holds, the answer stays one line.
      {{"two\nlines\r\t"}, false, answer::unknown, "two?lines??"},
  };
  for (const case_row& row : rows) {
    std::string shown;
    // The brackets make an empty argument visible in a failure's trace, as " []".
    for (const std::string_view argument : row.arguments)
      shown += " [" + std::string(argument) + "]";
    SCOPED_TRACE(shown + (row.slash_question_mark_asks_for_help ? " on Windows" : ""));
    const auto given = answer_to(row.arguments, row.slash_question_mark_asks_for_help);
    // Stops the test here when there is no answer, since the lines below dereference it.
    ASSERT_TRUE(given);
    switch (row.expected) {
      case answer::help:
        EXPECT_EQ(given->exit_status, 0);
        EXPECT_FALSE(given->on_standard_error);
        // Compares two truths: the line with /? must be present where the flag is set and missing
        // where it is not.
        EXPECT_EQ(given->windows_1251_text.find(help_line_with_slash) != std::string::npos,
                  row.slash_question_mark_asks_for_help);
        break;
      case answer::version:
        EXPECT_EQ(given->exit_status, 0);
        EXPECT_FALSE(given->on_standard_error);
        EXPECT_EQ(given->windows_1251_text,
                  "replace-by-list " + std::string(program_version) + "\n");
        break;
      case answer::unknown:
        EXPECT_EQ(given->exit_status, 2);
        EXPECT_TRUE(given->on_standard_error);
        EXPECT_EQ(given->windows_1251_text, unknown_argument_line(row.named));
        break;
    }
  }
}

// A console window is 80 columns wide or more: a longer line would break in the middle of a
// word. Code page 1251 has one byte for each character.
TEST(program_arguments, the_help_names_the_three_files_in_lines_a_console_holds) {
  for (const bool slash_question_mark_asks_for_help : {false, true}) {
    const std::string text =
        answer_to({"--help"}, slash_question_mark_asks_for_help)->windows_1251_text;
    for (const char* name : {"\"input.txt\"", "\"list.txt\"", "\"output.txt\"", "--version"})
      EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_EQ(text.back(), '\n');
    // Each turn measures one line without its line feed, so 79 characters is the longest that
    // passes. Text after the last line feed would go unmeasured, which is why the check above
    // wants the text to end in one.
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
      EXPECT_LT(end - start, 80u) << text.substr(start, end - start);
  }
}
