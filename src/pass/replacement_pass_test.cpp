#include "replacement_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "line_rewriting.h"
#include "literal_rewriting.h"
#include "pass_diagnostics.h"
#include "second_thread.h"
#include "second_thread_seams.h"
#include "temporary_folder.h"
#include "watching_as_the_program_does.h"
#include "working_files.h"

namespace {

struct pass_case {
  const char* what;
  std::string input;
  std::string list;
  std::string expected_output;
  output_line_ends line_ends = output_line_ends::as_read;
};

class replacement_pass : public in_temporary_folder {
 protected:
  // Opens the three files as the program does, runs the pass with the program's watcher and
  // closes output.txt.
  std::optional<working_file_failure> run_on(working_files& files,
                                             output_line_ends line_ends = output_line_ends::as_read,
                                             const pass_progress& progress = {},
                                             const pass_stop& stop = {},
                                             std::size_t threads = threads_as_the_machine_allows,
                                             std::size_t longest_line = std::size_t{1} << 30,
                                             pass_watcher* watcher = nullptr) {
    std::optional<working_file_failure> failure = open_working_files(files);
    report_ = {};
    pass_diagnostics diagnostics(report_);
    current_replacement_list list(list_txt);
    if (!failure)
      failure = run_replacement_pass({files.input.file, input_txt}, {files.output.file, output_txt},
                                     list, line_ends, watcher ? *watcher : diagnostics, progress,
                                     stop, threads, longest_line);
    return close_output_txt(files, failure);
  }

  // Runs the pass on the three files as the program opens them; returns output.txt.
  std::string output_for(const std::string& input, const std::string& list,
                         output_line_ends line_ends = output_line_ends::as_read) {
    folder_.write("input.txt", input);
    folder_.write("list.txt", list);
    working_files files = prepare_working_files();
    failure_ = run_on(files, line_ends);
    EXPECT_EQ(folder_.read("input.txt"), input);
    EXPECT_EQ(folder_.read("list.txt"), list);
    return folder_.read("output.txt");
  }

  void expect_outputs(std::span<const pass_case> rows) {
    for (const pass_case& row : rows) {
      EXPECT_EQ(output_for(row.input, row.list, row.line_ends), row.expected_output) << row.what;
      EXPECT_FALSE(failure_) << row.what;
    }
  }

  // Writes the two files, many blocks of text.
  working_files many_blocks_with(const std::string& list) {
    for (int line = 0; line < 200000; ++line) many_blocks_ += "x " + std::to_string(line) + "\n";
    folder_.write("input.txt", many_blocks_);
    folder_.write("list.txt", list);
    return prepare_working_files();
  }

  // Runs the pass on the files as they are; returns output.txt.
  std::string output_of_a_pass(output_line_ends line_ends, std::size_t threads,
                               const pass_stop& stop = {},
                               std::size_t longest_line = std::size_t{1} << 30) {
    working_files files = prepare_working_files();
    failure_ = run_on(files, line_ends, {}, stop, threads, longest_line);
    return folder_.read("output.txt");
  }

  // A pass with the program's watcher whose stop says so from its `question`-th question on,
  // the longest line a gibibyte; its failure, and how often its end was told.
  struct stopped_pass {
    std::optional<working_file_failure> failure;
    int pass_endings;
  };
  stopped_pass run_stopped_at_question(int question, std::size_t threads);

  // Runs the pass on the files as they are with `watcher`; returns output.txt.
  std::string output_of_a_watched_pass(output_line_ends line_ends, std::size_t threads,
                                       pass_watcher& watcher, const pass_stop& stop = {},
                                       std::size_t longest_line = std::size_t{1} << 30);

  std::optional<working_file_failure> failure_;
  pass_report report_;
  std::string many_blocks_;
};

// Lines of a few words, some of them the lists' search texts (кот in Windows-1251 too), some
// ended by CR LF, some empty, and a last one without an end: about 700 KB, some blocks, or
// another text of as many lines as asked.
std::string lines_of_words(int lines = 40000, std::uint32_t seed = 12345) {
  const char* const words[] = {"cat", "dog", "a", "aa", "aaa", "b", "\xEA\xEE\xF2", "x", "ca", "t"};
  std::uint32_t state = seed;
  const auto next = [&](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % below;
  };
  std::string text;
  for (int line = 0; line < lines; ++line) {
    // A word of one line near the end of the first block, which the second thread takes.
    if (line == 13000) text += "qqq\n";
    const std::uint32_t count = line % 11 == 0 ? 0 : 1 + next(8);
    for (std::uint32_t word = 0; word < count; ++word) {
      if (word) text += next(4) ? " " : "";
      text += words[next(10)];
    }
    text += line % 7 == 0 ? "\r\n" : "\n";
  }
  return text + "cat aa b";
}

// Every line by the literal rule, each with the end it was read with (the last, without one,
// with the line feed of the line before it).
std::string literally_rewritten_lines(const std::string& text, const std::string& list) {
  const literal_pairs pairs = literally_parsed_list(list);
  std::string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t line_feed = text.find('\n', at);
    std::string line =
        text.substr(at, line_feed == std::string::npos ? std::string::npos : line_feed - at);
    const bool crlf = line_feed != std::string::npos && !line.empty() && line.back() == '\r';
    if (crlf) line.pop_back();
    result += literally_rewritten_by_list(line, pairs) + (crlf ? "\r\n" : "\n");
    if (line_feed == std::string::npos) break;
    at = line_feed + 1;
  }
  return result;
}

// What the pass must make of `text` by the rule, line by line: each line without its end (a
// carriage return before the line feed, or before the end of the file, is not part of it)
// rewritten literally, and ended as read (the last one, without a line feed, as the one before
// it, a line feed when there is none), or with CR LF; and what the rewriting of each line on
// its own counts.
struct rewritten_by_the_rule {
  std::string output;
  std::size_t lines = 0;
  std::size_t replacements = 0;
  std::size_t lines_changed = 0;
};

rewritten_by_the_rule rewritten_line_by_line(const std::string& text, const std::string& list,
                                             output_line_ends line_ends) {
  const literal_pairs pairs = literally_parsed_list(list);
  replacement_list indexed;
  indexed.take_bytes(list);
  line_rewriter rewriter;
  rewritten_by_the_rule result;
  std::string previous_end = "\n";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t line_feed = text.find('\n', at);
    const bool ended = line_feed != std::string::npos;
    std::string line = text.substr(at, ended ? line_feed - at : std::string::npos);
    const bool carriage_return = !line.empty() && line.back() == '\r';
    if (carriage_return) line.pop_back();
    std::string end = !ended ? previous_end : carriage_return ? "\r\n" : "\n";
    if (line_ends == output_line_ends::carriage_return_line_feed) end = "\r\n";
    // The byte-order mark of the text is not part of its first line.
    const std::string mark = at == 0 && line.starts_with("\xEF\xBB\xBF") ? line.substr(0, 3) : "";
    line.erase(0, mark.size());
    std::string rewritten = line;
    const line_rewriting rewriting = rewriter.rewrite(rewritten, indexed);
    // The literal rule searches from the start again for each step: long lines would take
    // minutes, and the rewriting of a line alone agrees with it (line_rewriting_test).
    result.output +=
        mark + (line.size() <= 2000 ? literally_rewritten_by_list(line, pairs) : rewritten) + end;
    result.replacements += rewriting.replacements;
    result.lines_changed += rewriting.changed;
    ++result.lines;
    previous_end = end;
    at = ended ? line_feed + 1 : text.size();
  }
  return result;
}

}  // namespace

TEST_F(replacement_pass, reads_the_list_as_triples_of_lines) {
  const pass_case rows[] = {
      {"an empty list copies the text", "cat\nbird\n", "", "cat\nbird\n"},
      {"a pair without a third line", "cat\n", "cat\ndog", "cat\n"},
      {"a pair whose replacement line ends the file", "cat\n", "cat\ndog\n", "cat\n"},
      {"an empty third line", "cat\n", "cat\ndog\n\n", "dog\n"},
      {"a third line without a line end", "cat\n", "cat\ndog\nx", "dog\n"},
      {"a separator holding text", "cat\n", "cat\ndog\nwhatever\n", "dog\n"},
      {"a missing separator shifts the next pair", "cat bird fish\n", "cat\ndog\nbird\nfish\n\n",
       "dog bird fish\n"},
      {"two empty lines between pairs", "cat bird\n", "cat\ndog\n\n\nbird\nfish\n\n", "dog bird\n"},
      {"CR LF list on a LF text", "cat\n", "cat\r\ndog\r\n\r\n", "dog\n"},
      {"a byte-order mark before the first pair", "cat\n",
       "\xEF\xBB\xBF"
       "cat\ndog\n\n",
       "dog\n"},
      {"pairs in list order", "cat\n", "cat\ndog\n\ndog\ncow\n\n", "cow\n"},
      {"pairs in the other order", "cat\n", "dog\ncow\n\ncat\ndog\n\n", "dog\n"},
      {"the list applies to every line", "cat\ncat cat\n\ncat", "cat\ndog\n\n",
       "dog\ndog dog\n\ndog\n"},
      {"no occurrence across a line end", "ca\nt\n", "cat\ndog\n\n", "ca\nt\n"},
      {"NUL bytes are bytes", std::string("a\0b\n", 4), std::string("\0\n-\n\n", 5), "a-b\n"},
  };
  expect_outputs(rows);
}

TEST_F(replacement_pass, writes_one_line_per_line_with_its_own_end) {
  const pass_case rows[] = {
      {"an empty text", "", "", ""},
      {"LF lines", "a\nb\n", "", "a\nb\n"},
      {"a last line without an end", "a\nb", "", "a\nb\n"},
      {"a single line without an end", "a", "", "a\n"},
      {"CR LF lines", "a\r\nb\r\n", "", "a\r\nb\r\n"},
      {"a last CR LF line without an end", "a\r\nb", "", "a\r\nb\r\n"},
      {"a last line ending in a lone CR", "a\r\nb\r", "", "a\r\nb\r\n"},
      {"mixed ends", "a\nb\r\nc\n", "", "a\nb\r\nc\n"},
      {"empty lines", "\n\r\n\n", "", "\n\r\n\n"},
      {"a CR inside a line", "a\rb\n", "", "a\rb\n"},
      {"a byte-order mark in the text stays",
       "\xEF\xBB\xBF"
       "cat\n",
       "cat\ndog\n\n",
       "\xEF\xBB\xBF"
       "dog\n"},
  };
  expect_outputs(rows);
}

// The byte-order mark of input.txt is not text: no pair matches into it, whichever way the
// first line is taken (found by the walk of its block, walked alone for its length, or the last
// line without an end), and it goes to output.txt as it came. A mark further on is text.
TEST_F(replacement_pass, keeps_the_byte_order_mark_out_of_the_text) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string long_line(100000, 'a');
  const pass_case rows[] = {
      {"a pair that begins in the mark", mark + "abc\n",
       "\xBF"
       "a\nX\n\n",
       mark + "abc\n"},
      {"a pair of the mark itself", mark + "abc\n", mark + "\n\n\n", mark + "abc\n"},
      {"a pair inside the mark", mark + "abc\n", "\xBB\nX\n\n", mark + "abc\n"},
      {"a pair that begins in the mark, and the line's own text", mark + "abc\nabc\n",
       "\xBF"
       "a\nX\n\nbc\nY\n\n",
       mark + "aY\naY\n"},
      {"a first line without an end", mark + "ab",
       "\xBF"
       "a\nX\n\n",
       mark + "ab\n"},
      {"the mark alone", mark, "\xBF\nX\n\n", mark + "\n"},
      {"a first line longer than a walk", mark + long_line + "\nb\n",
       "\xBF"
       "a\nX\n\nb\nc\n\n",
       mark + long_line + "\nc\n"},
      {"a first line with CR LF, ended as Windows ends lines", mark + "ab\r\nab\n",
       "\xBF"
       "a\nX\n\nb\nc\n\n",
       mark + "ac\r\nac\r\n", output_line_ends::carriage_return_line_feed},
      {"a mark on a later line is text", "x\n" + mark + "abc\n",
       "\xBF"
       "a\nX\n\n",
       "x\n\xEF\xBBXbc\n"},
      {"a mark after the mark is text", mark + mark + "abc\n",
       "\xBF"
       "a\nX\n\n",
       mark + "\xEF\xBBXbc\n"},
  };
  expect_outputs(rows);
}

// The Windows rule, checked here on any platform: every line ends with CR LF, whatever it
// ended with in input.txt.
TEST_F(replacement_pass, can_end_every_line_with_carriage_return_line_feed) {
  constexpr output_line_ends crlf = output_line_ends::carriage_return_line_feed;
  const pass_case rows[] = {
      {"an empty text", "", "", "", crlf},
      {"LF lines", "cat\nb\n", "cat\ndog\n\n", "dog\r\nb\r\n", crlf},
      {"a last line without an end", "a\nb", "", "a\r\nb\r\n", crlf},
      {"CR LF lines", "a\r\nb\r\n", "", "a\r\nb\r\n", crlf},
      {"a lone CR at the end", "a\r", "", "a\r\n", crlf},
      {"a CR inside a line", "a\rb\n", "", "a\rb\r\n", crlf},
      {"two CRs before a LF", "a\r\r\nb\n", "", "a\r\r\nb\r\n", crlf},
      // The walk of the block sees the CR of a line's end, which the line loses.
      {"a text that ends with a CR", "xa\r\nxa\r\rb\n", "a\r\r\nY\n\n", "xa\r\nxY\rb\r\n", crlf},
      {"a text that ends with a CR, as read", "xa\r\nxa\r\rb\n", "a\r\r\nY\n\n", "xa\r\nxY\rb\n",
       output_line_ends::as_read},
  };
  expect_outputs(rows);
}

TEST_F(replacement_pass, counts_replacements_and_changed_lines) {
  EXPECT_EQ(output_for("cat cat\nbird\ncaat\n", "aa\na\n\ncat\ndog\n\n"), "dog dog\nbird\ndog\n");
  EXPECT_EQ(report_.replacements, 4u);
  EXPECT_EQ(report_.lines_changed, 2u);
  EXPECT_EQ(report_.lines, 3u);
}

TEST_F(replacement_pass, refuses_a_file_in_utf16_before_writing_anything) {
  for (const bool little_endian : {true, false}) {
    const std::string utf16 = little_endian ? std::string(
                                                  "\xFF\xFE"
                                                  "c\0a\0t\0\n\0",
                                                  10)
                                            : std::string(
                                                  "\xFE\xFF"
                                                  "\0c\0a\0t\0\n",
                                                  10);
    EXPECT_EQ(output_for(utf16, "cat\ndog\n\n"), "");
    ASSERT_TRUE(failure_);
    EXPECT_STREQ(failure_->file_name, "input.txt");
    EXPECT_EQ(failure_->cause, failure_cause::utf16);
    EXPECT_EQ(output_for("cat\n", utf16), "");
    ASSERT_TRUE(failure_);
    EXPECT_STREQ(failure_->file_name, "list.txt");
    EXPECT_EQ(failure_->cause, failure_cause::utf16);
  }
}

// The list is looked at once per block: what the user saves while one block is processed
// is what the next block gets, from its first line on.
TEST_F(replacement_pass, each_block_gets_the_list_of_its_moment) {
  for (const std::size_t threads : {1, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    many_blocks_.clear();
    working_files files = many_blocks_with("x\nA\n\n");
    const std::string& input = many_blocks_;
    int blocks = 0;
    const auto failure = run_on(
        files, output_line_ends::as_read,
        [&](std::uint64_t, std::uint64_t) {
          if (++blocks == 1) {
            // On one thread each block's output is written before the next block is read;
            // workers rewrite the next while it is written.
            if (threads == 1) {
              const std::string written = folder_.read("output.txt");
              EXPECT_EQ(written.back(), '\n');
              EXPECT_EQ(written.find('x'), std::string::npos);
            }
            folder_.write("list.txt", "x\nB\n\n");
          }
        },
        {}, threads);
    ASSERT_FALSE(failure);
    EXPECT_GT(blocks, 2);
    const std::string output = folder_.read("output.txt");
    const std::size_t first_b = output.find('B');
    ASSERT_NE(first_b, std::string::npos);
    EXPECT_EQ(output.find('A', first_b), std::string::npos) << "the old list came back";
    EXPECT_EQ(output.substr(0, first_b).find('B'), std::string::npos);
    EXPECT_EQ(output[first_b - 1], '\n') << "a line got two lists";
    std::string expected = input;
    for (char& byte : expected)
      if (byte == 'x') byte = '?';
    std::string got = output;
    for (char& byte : got)
      if (byte == 'A' || byte == 'B') byte = '?';
    EXPECT_EQ(got, expected);
    EXPECT_EQ(report_.lines, 200000u);
  }
}

// A stop asked for in the middle: the lines rewritten so far are written, whole lines only,
// and nothing more is rewritten or read.
TEST_F(replacement_pass, a_stop_writes_what_was_rewritten_and_reads_no_further) {
  working_files files = many_blocks_with("x\ny\n\n");
  const std::string& input = many_blocks_;
  bool stop = false;
  const auto failure = run_on(
      files, output_line_ends::as_read, [&](std::uint64_t, std::uint64_t) { stop = true; },
      pass_stop{[&] { return stop; }});
  ASSERT_FALSE(failure);
  EXPECT_TRUE(report_.interrupted);
  EXPECT_FALSE(files.output.file.is_open());
  const std::string output = folder_.read("output.txt");
  ASSERT_FALSE(output.empty());
  EXPECT_LT(output.size(), input.size());
  std::string expected = input.substr(0, output.size());
  for (char& byte : expected)
    if (byte == 'x') byte = 'y';
  EXPECT_EQ(output, expected);
  EXPECT_EQ(output.back(), '\n');
  EXPECT_EQ(report_.lines,
            static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n')));
}

// «яю» are the bytes FF FE in Windows-1251: only what follows them tells UTF-16 apart.
TEST_F(replacement_pass, refuses_only_what_reads_as_utf16) {
  struct case_row {
    const char* what;
    std::string input;
    bool refused;
  };
  const std::string russian_utf16_le(
      "\xFF\xFE\x1A\x04\x3E\x04\x42\x04\x20\x00\x41\x04\x38\x04\x34\x04\x38\x04\x42\x04\r\0\n\0",
      24);
  const std::string russian_utf16_be(
      "\xFE\xFF\x04\x1A\x04\x3E\x04\x42\x00\x20\x04\x41\x04\x38\x04\x34\x04\x38\x04\x42\0\r\0\n",
      24);
  const case_row rows[] = {
      {"Russian in UTF-16, little endian", russian_utf16_le, true},
      {"Russian in UTF-16, big endian", russian_utf16_be, true},
      {"Latin letters in UTF-16",
       std::string("\xFF\xFE"
                   "c\0a\0t\0\n\0",
                   10),
       true},
      {"a Windows-1251 text that begins with \xFF\xFE",
       "\xFF\xFE\xE4\xEE\xE2\xE8\xF2\xFB\xE9 \xEA\xEE\xF2\n\xEA\xEE\xF2\n", false},
      {"a Windows-1251 text that begins with \xFE\xFF", "\xFE\xFF \xEA\xEE\xF2\n", false},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string output = output_for(row.input, "\xEA\xEE\xF2\n\xEF\xB8\xF1\n\n");
    if (row.refused) {
      ASSERT_TRUE(failure_);
      EXPECT_EQ(failure_->cause, failure_cause::utf16);
      EXPECT_EQ(output, "");
    } else {
      EXPECT_FALSE(failure_);
      EXPECT_NE(output.find("\xEF\xB8\xF1\n"), std::string::npos);
    }
  }
}

// A large block's lines are rewritten in parts on several threads; what comes out, and what
// the pass tells, is what one thread makes: the lines in order, each by the whole list, with
// their ends. So it is when the workers never begin their parts, which the pass then takes
// back.
TEST_F(replacement_pass, many_threads_write_and_tell_what_one_does) {
  const std::string input = lines_of_words();
  const struct {
    const char* what;
    std::string list;
  } lists[] = {
      {"pairs that make no search text",
       "cat\n[CAT]\n\n\xEA\xEE\xF2\n\xCA\xCE\xD2\n\nzzz\ny\n\nb\n\n\nqqq\nQ\n\n"},
      {"pairs whose replacements make search texts, repeated",
       "cat\ndog\n\naa\na\n\ndog\nca t\n\nb\naaa\n\nzzz\ny\n\nt\ncat\n\nqqq\nQ\n\n"},
  };
  for (const auto& list : lists) {
    for (const output_line_ends line_ends :
         {output_line_ends::as_read, output_line_ends::carriage_return_line_feed}) {
      folder_.write("input.txt", input);
      folder_.write("list.txt", list.list);
      const std::string one = output_of_a_pass(line_ends, 1);
      ASSERT_FALSE(failure_) << list.what;
      const pass_report one_report = report_;
      if (line_ends == output_line_ends::as_read) {
        EXPECT_EQ(one, literally_rewritten_lines(input, list.list)) << list.what;
      }
      for (const auto& [threads, held_back] :
           {std::pair{2, false}, std::pair{2, true}, std::pair{3, false}, std::pair{8, false},
            std::pair{8, true}}) {
        SCOPED_TRACE(testing::Message()
                     << threads << " threads" << (held_back ? ", the workers held back" : ""));
        second_thread::hold_back_the_threads_started_from_now(held_back);
        const std::string two = output_of_a_pass(line_ends, threads);
        second_thread::hold_back_the_threads_started_from_now(false);
        EXPECT_EQ(two, one) << list.what;
        ASSERT_FALSE(failure_) << list.what;
        EXPECT_EQ(report_.lines, 40002u) << list.what;
        EXPECT_EQ(report_.lines, one_report.lines) << list.what;
        EXPECT_EQ(report_.replacements, one_report.replacements) << list.what;
        EXPECT_EQ(report_.lines_changed, one_report.lines_changed) << list.what;
        EXPECT_EQ(report_.lines_of_pairs_never_applied, one_report.lines_of_pairs_never_applied)
            << list.what;
        EXPECT_EQ(report_.pair_beyond_ascii_applied, one_report.pair_beyond_ascii_applied)
            << list.what;
        EXPECT_EQ(report_.text_encoding_seen, one_report.text_encoding_seen) << list.what;
      }
    }
  }
}

namespace {

// What the report must say alike of two passes over the same text and list.
void expect_the_same_report(const pass_report& got, const pass_report& expected) {
  EXPECT_EQ(got.lines, expected.lines);
  EXPECT_EQ(got.replacements, expected.replacements);
  EXPECT_EQ(got.lines_changed, expected.lines_changed);
  EXPECT_EQ(got.interrupted, expected.interrupted);
  EXPECT_EQ(got.text_encoding_seen, expected.text_encoding_seen);
  EXPECT_EQ(got.pair_beyond_ascii_applied, expected.pair_beyond_ascii_applied);
  EXPECT_EQ(got.lines_of_pairs_never_applied, expected.lines_of_pairs_never_applied);
  ASSERT_EQ(got.pairs_replaced_once_each.size(), expected.pairs_replaced_once_each.size());
  for (std::size_t each = 0; each < got.pairs_replaced_once_each.size(); ++each) {
    EXPECT_EQ(got.pairs_replaced_once_each[each].line_number,
              expected.pairs_replaced_once_each[each].line_number);
    EXPECT_EQ(got.pairs_replaced_once_each[each].lines,
              expected.pairs_replaced_once_each[each].lines);
  }
  ASSERT_EQ(got.pairs_left_in_another_case.size(), expected.pairs_left_in_another_case.size());
  for (std::size_t each = 0; each < got.pairs_left_in_another_case.size(); ++each)
    EXPECT_EQ(got.pairs_left_in_another_case[each].line_number,
              expected.pairs_left_in_another_case[each].line_number);
  EXPECT_EQ(got.lines_looked_at_for_letter_case, expected.lines_looked_at_for_letter_case);
}

// The program's watcher, which counts the parts taken, notes the lines of the first and which
// part ended the pass early, and lets the workers held back go as it is told the
// `let_go_at`-th (none when 0).
class letting_the_workers_go final : public watching_as_the_program_does {
 public:
  letting_the_workers_go(pass_report& report, std::size_t let_go_at)
      : watching_as_the_program_does(report), let_go_at_(let_go_at) {}
  void part_rewritten(const ::part_rewritten& part) override {
    watching_as_the_program_does::part_rewritten(part);
    if (++parts == 1) lines_of_the_first_part = part.lines;
    if (part.ended_early && part_ended_early == 0) part_ended_early = parts;
    if (parts == let_go_at_) second_thread::hold_back_the_threads_started_from_now(false);
  }

  std::size_t parts = 0;
  std::size_t lines_of_the_first_part = 0;
  std::size_t part_ended_early = 0;

 private:
  const std::size_t let_go_at_;
};

// Each thread has its own: where a question is asked tells which thread asked it.
thread_local const int this_threads_own = 0;

}  // namespace

std::string replacement_pass::output_of_a_watched_pass(output_line_ends line_ends,
                                                       std::size_t threads, pass_watcher& watcher,
                                                       const pass_stop& stop,
                                                       std::size_t longest_line) {
  working_files files = prepare_working_files();
  failure_ = run_on(files, line_ends, {}, stop, threads, longest_line, &watcher);
  return folder_.read("output.txt");
}

// Workers that begin no part until the test lets them go, at a part it chooses, or that the
// pass always waits for, whatever moment they get a processor: what comes out, and what the
// pass tells, is what one thread makes. Held throughout, no worker asks a question (every part
// is taken back); always waited for, workers rewrite.
TEST_F(replacement_pass, workers_let_go_at_any_part_or_always_waited_for_do_what_one_thread_does) {
  const std::string texts[] = {lines_of_words(), lines_of_words(150000, 2026)};
  const std::string lists[] = {
      "cat\n[CAT]\n\n\xEA\xEE\xF2\n\xCA\xCE\xD2\n\nzzz\ny\n\nb\n\n\nqqq\nQ\n\n",
      "cat\ndog\n\naa\na\n\ndog\nca t\n\nb\naaa\n\nzzz\ny\n\nt\ncat\n\nqqq\nQ\n\n",
      // Replaced once each (the replacement holds the search text), and letters left in
      // another case.
      "a\nab\n\nCat\nDog\n\nt\nT\n\n",
  };
  enum class let_go { never, at_the_first_part, at_a_middle_part, at_the_last_part };
  const struct {
    const char* what;
    bool held;
    let_go moment;
    bool waited_for;
  } ways[] = {
      // First: it counts the parts of the pass.
      {"held throughout", true, let_go::never, false},
      {"let go at the first part", true, let_go::at_the_first_part, false},
      {"let go at a middle part", true, let_go::at_a_middle_part, false},
      {"let go at the last part", true, let_go::at_the_last_part, false},
      {"always waited for", false, let_go::never, true},
      {"held, each until its part is waited for", true, let_go::never, true},
  };
  const int* const the_tests_thread = &this_threads_own;
  for (const std::string& text : texts) {
    folder_.write("input.txt", text);
    for (const std::string& list : lists) {
      folder_.write("list.txt", list);
      for (const output_line_ends line_ends :
           {output_line_ends::as_read, output_line_ends::carriage_return_line_feed}) {
        const std::string one = output_of_a_pass(line_ends, 1);
        ASSERT_FALSE(failure_);
        const pass_report one_report = report_;
        for (const std::size_t threads : {2, 8}) {
          std::size_t parts = 0;
          for (const auto& way : ways) {
            SCOPED_TRACE(testing::Message()
                         << text.size() << " bytes, list " << (&list - lists) << ", "
                         << (line_ends == output_line_ends::as_read ? "as read" : "CR LF") << ", "
                         << threads << " threads, the workers " << way.what);
            const std::size_t let_go_at = way.moment == let_go::at_the_first_part ? 1
                                          : way.moment == let_go::at_a_middle_part
                                              ? std::max<std::size_t>(1, parts / 2)
                                          : way.moment == let_go::at_the_last_part ? parts
                                                                                   : 0;
            const second_thread_seams seams(way.held, way.waited_for);
            letting_the_workers_go watcher(report_, let_go_at);
            std::atomic<std::size_t> asked_on_workers{0};
            const std::string output =
                output_of_a_watched_pass(line_ends, threads, watcher, pass_stop{[&] {
                                           if (&this_threads_own != the_tests_thread)
                                             ++asked_on_workers;
                                           return false;
                                         }});
            ASSERT_FALSE(failure_);
            if (parts == 0) parts = watcher.parts;
            ASSERT_TRUE(output == one) << "the outputs differ";
            expect_the_same_report(report_, one_report);
            if (way.held && way.moment == let_go::never && !way.waited_for) {
              EXPECT_EQ(asked_on_workers.load(), 0u);
            }
            if (way.waited_for) {
              EXPECT_GT(asked_on_workers.load(), 0u);
            }
          }
          EXPECT_GT(parts, 2u) << threads << " threads";
        }
      }
    }
  }
}

// Workers held until each is waited for, and every part left to them: the first worker waited
// for rewrites the parts in order, the others find none left. A stop asked for on a worker,
// at its first question or later, and a line grown too long in the second part, end the pass
// in that part, after every line before it.
TEST_F(replacement_pass, a_stop_or_a_failure_in_a_workers_part_ends_the_pass_there) {
  const int* const the_tests_thread = &this_threads_own;
  {
    const std::string input = lines_of_words();
    folder_.write("input.txt", input);
    folder_.write("list.txt", "cat\ndog\n\naa\na\n\nb\n[B]\n\n");
    const std::string whole = output_of_a_pass(output_line_ends::as_read, 1);
    ASSERT_FALSE(failure_);
    for (const std::size_t threads : {2, 8}) {
      for (const std::size_t stopping_question : {1, 50}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, stopped at question "
                                        << stopping_question << " on a worker");
        const second_thread_seams seams(true, true);
        letting_the_workers_go watcher(report_, 0);
        std::atomic<std::size_t> asked_on_workers{0};
        std::atomic<bool> stopped{false};
        const std::string output = output_of_a_watched_pass(
            output_line_ends::as_read, threads, watcher, pass_stop{[&] {
              if (&this_threads_own != the_tests_thread && ++asked_on_workers >= stopping_question)
                stopped = true;
              return stopped.load();
            }});
        ASSERT_FALSE(failure_);
        EXPECT_TRUE(report_.interrupted);
        EXPECT_TRUE(output == whole.substr(0, output.size())) << "not the start of the result";
        EXPECT_EQ(report_.lines,
                  static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n')));
        // At its first question, before the first line of the first part.
        if (stopping_question == 1) {
          EXPECT_EQ(watcher.part_ended_early, 1u);
          EXPECT_EQ(output, "");
        } else {
          EXPECT_GE(watcher.part_ended_early, 1u);
          ASSERT_FALSE(output.empty());
          EXPECT_EQ(output.back(), '\n');
        }
      }
    }
  }
  std::string list;
  for (int pair = 0; pair < 30; ++pair) list += "a\naa\n\n";
  folder_.write("list.txt", list);
  for (const std::size_t threads : {2, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    std::string input;
    for (int line = 0; line < 200000; ++line) input += "x\n";
    folder_.write("input.txt", input);
    const second_thread_seams seams(true, true);
    // Where the second part begins.
    letting_the_workers_go cutting(report_, 0);
    output_of_a_watched_pass(output_line_ends::as_read, threads, cutting);
    ASSERT_FALSE(failure_);
    const std::size_t failing = cutting.lines_of_the_first_part + 10;
    input[2 * (failing - 1)] = 'a';
    folder_.write("input.txt", input);
    letting_the_workers_go watcher(report_, 0);
    const std::string output = output_of_a_watched_pass(output_line_ends::as_read, threads, watcher,
                                                        {}, std::size_t{1} << 20);
    ASSERT_TRUE(failure_);
    EXPECT_EQ(failure_->cause, failure_cause::line_too_long);
    EXPECT_EQ(failure_->line_number, failing);
    // 2^21 bytes, by the 21st pair, which begins on line 61.
    EXPECT_EQ(failure_->list_line_number, 61u);
    EXPECT_EQ(watcher.part_ended_early, 2u) << "not in the second part";
    EXPECT_TRUE(output == input.substr(0, 2 * (failing - 1)));
  }
}

// A stop asked for at any moment, whichever thread asks first: what is written is the start
// of the result in whole lines, and no line after a gap.
TEST_F(replacement_pass, a_stop_on_many_threads_writes_the_start_of_the_result) {
  const std::string input = lines_of_words();
  const std::string list = "cat\ndog\n\naa\na\n\nb\n[B]\n\n";
  folder_.write("input.txt", input);
  folder_.write("list.txt", list);
  const std::string whole = output_of_a_pass(output_line_ends::as_read, 1);
  ASSERT_FALSE(failure_);
  // The stop is asked before each line that holds a search text, on every thread, and
  // between blocks: stops from the first question to two thirds of those of a whole pass.
  for (const std::size_t threads : {2, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    std::atomic<int> asked_in_a_whole_pass{0};
    output_of_a_pass(output_line_ends::as_read, threads,
                     pass_stop{[&] { return ++asked_in_a_whole_pass < 0; }});
    const int questions = asked_in_a_whole_pass;
    ASSERT_GT(questions, 6);
    for (const int asked_before_the_stop :
         {1, questions / 6, questions / 3, questions / 2, 2 * questions / 3}) {
      std::atomic<int> asked{0};
      const std::string output =
          output_of_a_pass(output_line_ends::as_read, threads,
                           pass_stop{[&] { return ++asked > asked_before_the_stop; }});
      ASSERT_FALSE(failure_) << asked_before_the_stop;
      EXPECT_TRUE(report_.interrupted) << asked_before_the_stop;
      EXPECT_LT(output.size(), whole.size()) << asked_before_the_stop;
      EXPECT_EQ(output, whole.substr(0, output.size())) << asked_before_the_stop;
      if (!output.empty()) {
        EXPECT_EQ(output.back(), '\n') << asked_before_the_stop;
      }
      EXPECT_EQ(report_.lines,
                static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n')))
          << asked_before_the_stop;
    }
  }
}

// A list whose pairs double a line: the line that would grow past the longest allowed ends the
// pass with the pair that would have made it so, after the lines before it, whichever part
// and thread it falls to.
TEST_F(replacement_pass, a_line_grown_too_long_ends_the_pass_at_its_line_and_pair) {
  std::string list;
  for (int pair = 0; pair < 30; ++pair) list += "a\naa\n\n";
  folder_.write("list.txt", list);
  // In the first part, in a later part of the first block, in the second block, the last.
  for (const std::size_t failing : {1, 60001, 150000, 200000}) {
    std::string input;
    for (std::size_t line = 1; line <= 200000; ++line) input += line == failing ? "a\n" : "x\n";
    folder_.write("input.txt", input);
    for (const std::size_t threads : {1, 2, 8}) {
      SCOPED_TRACE(testing::Message() << "line " << failing << ", " << threads << " threads");
      const std::string output =
          output_of_a_pass(output_line_ends::as_read, threads, {}, std::size_t{1} << 20);
      ASSERT_TRUE(failure_);
      EXPECT_EQ(failure_->cause, failure_cause::line_too_long);
      EXPECT_EQ(failure_->operation, working_file_operation::rewrite_line);
      EXPECT_EQ(failure_->line_number, failing);
      // 2^21 bytes, by the 21st pair, which begins on line 61.
      EXPECT_EQ(failure_->list_line_number, 61u);
      EXPECT_EQ(failure_->longest_line, std::size_t{1} << 20);
      EXPECT_EQ(output, input.substr(0, 2 * (failing - 1)));
    }
  }
}

// The watcher of the program, counting how often the end of the pass is told.
class counting_the_endings final : public watching_as_the_program_does {
 public:
  using watching_as_the_program_does::watching_as_the_program_does;
  void pass_ended(const replacement_list& list, const pass_ending& ending) override {
    ++pass_endings;
    watching_as_the_program_does::pass_ended(list, ending);
  }
  int pass_endings = 0;
};

replacement_pass::stopped_pass replacement_pass::run_stopped_at_question(int question,
                                                                         std::size_t threads) {
  counting_the_endings watcher(report_);
  working_files files = prepare_working_files();
  std::atomic<int> asked{0};
  const auto failure =
      run_on(files, output_line_ends::as_read, {}, pass_stop{[&] { return ++asked >= question; }},
             threads, std::size_t{1} << 30, &watcher);
  return {failure, watcher.pass_endings};
}

// Pairs that double the second line thirty times: a stop comes within its rewriting, whichever
// question it answers, and the line is not written.
TEST_F(replacement_pass, a_stop_ends_the_pass_within_a_long_rewriting) {
  folder_.write("input.txt", "x\na\ny\n");
  std::string list;
  for (int pair = 0; pair < 30; ++pair) list += "a\naa\n\n";
  folder_.write("list.txt", list);
  bool within_the_line = false;
  for (int question = 1; question <= 12; ++question) {
    SCOPED_TRACE(question);
    // Past a gibibyte the line would end the pass as too long instead.
    EXPECT_FALSE(run_stopped_at_question(question, 1).failure);
    EXPECT_TRUE(report_.interrupted);
    const std::string output = folder_.read("output.txt");
    EXPECT_EQ(output, std::string("x\n").substr(0, output.size()));
    EXPECT_EQ(report_.lines, output.size() / 2);
    within_the_line = within_the_line || output == "x\n";
  }
  EXPECT_TRUE(within_the_line);
}

// Lines that hold no search text go on many at a time, but a stop still comes within a block:
// after the piece of lines walked at once, not at the block's end.
TEST_F(replacement_pass, a_stop_comes_within_a_block_of_lines_without_a_search_text) {
  std::string input;
  for (int line = 0; line < 200000; ++line) input += "x\n";
  folder_.write("input.txt", input);
  folder_.write("list.txt", "cat\ndog\n\n");
  // Asked before the block, before its lines, before each piece walked.
  EXPECT_FALSE(run_stopped_at_question(4, 1).failure);
  EXPECT_TRUE(report_.interrupted);
  // The first block holds 128 Ki of these lines, a piece walked at once 32 Ki.
  EXPECT_GE(report_.lines, 1u);
  EXPECT_LE(report_.lines, 32768u);
  const std::string output = folder_.read("output.txt");
  EXPECT_EQ(output, input.substr(0, output.size()));
  EXPECT_EQ(output.size(), 2 * report_.lines);
}

// However the pass ends, on one thread or many, its watcher is told so once.
TEST_F(replacement_pass, the_end_of_the_pass_is_told_once) {
  folder_.write("input.txt", lines_of_words());
  folder_.write("list.txt", "cat\ndog\n\naa\na\n\n");
  for (const std::size_t threads : {1, 2, 8}) {
    // At once, within the first part, within a later one, and never.
    for (const int question : {1, 10, 20000, 1 << 30}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, question " << question);
      const stopped_pass pass = run_stopped_at_question(question, threads);
      EXPECT_FALSE(pass.failure);
      EXPECT_EQ(pass.pass_endings, 1);
    }
  }
}

// Generated lists and texts, small and over several blocks: texts with carriage returns at
// either end, zero bytes and bytes of 0x80 and more; empty lines, lines ended by LF, CR LF or
// CR CR LF, a few lines longer than a walk takes at once or than a block, and a last line
// without an end. On one thread or two, with ends as read or CR LF, the pass writes and
// counts what the rule gives each line on its own.
TEST_F(replacement_pass, rewrites_generated_texts_by_the_rule_line_by_line) {
  std::mt19937 random(20261218);
  const std::string alphabet = std::string("ab\r\xFF\0 ", 6);
  const auto some_text = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 40; ++round) {
    std::string list;
    for (std::size_t pairs = 1 + random() % 12; pairs > 0; --pairs) {
      std::string search = some_text(random() % 5);
      if (random() % 4 == 0) search = "\r" + search;
      list += search + (random() % 3 ? "\n" : "\r\n");
      list += some_text(random() % 4) + (random() % 3 ? "\n" : "\r\n");
      list += "\n";
    }
    const bool large = round % 4 == 0;
    std::string text;
    const std::size_t lines = large ? 8000 + random() % 8000 : random() % 30;
    for (std::size_t line = 0; line < lines; ++line) {
      const std::size_t kind = random() % (large ? 4000 : 100);
      const std::size_t length = kind == 0 && large ? 60000 + random() % 300000
                                 : kind < 10        ? 0
                                                    : random() % 40;
      for (std::size_t i = 0; i < length; ++i)
        text += random() % 4 ? 'x' : alphabet[random() % alphabet.size()];
      const std::size_t end = random() % 8;
      text += end < 5 ? "\n" : end < 7 ? "\r\n" : "\r\r\n";
    }
    const std::size_t last = random() % 4;
    if (last == 1) text += "ab";
    if (last == 2) text += "a\r";
    if (round % 7 == 0) text = "\xEF\xBB\xBF" + text;
    folder_.write("input.txt", text);
    folder_.write("list.txt", list);
    for (const output_line_ends line_ends :
         {output_line_ends::as_read, output_line_ends::carriage_return_line_feed}) {
      const rewritten_by_the_rule expected = rewritten_line_by_line(text, list, line_ends);
      for (const std::size_t threads : {1, 2, 8}) {
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", " << threads << " threads, "
                     << (line_ends == output_line_ends::as_read ? "as read" : "CR LF"));
        const std::string output = output_of_a_pass(line_ends, threads);
        ASSERT_FALSE(failure_);
        // The first difference, rather than megabytes of both.
        const auto [differs, _] = std::mismatch(output.begin(), output.end(),
                                                expected.output.begin(), expected.output.end());
        ASSERT_TRUE(output == expected.output)
            << "differs at byte " << (differs - output.begin()) << " of " << output.size();
        EXPECT_EQ(report_.lines, expected.lines);
        EXPECT_EQ(report_.replacements, expected.replacements);
        EXPECT_EQ(report_.lines_changed, expected.lines_changed);
      }
    }
  }
}
