// What the pass's diagnostics tell about its run, beyond output.txt: the counts, the pairs that
// replaced nothing, the encodings and the files that hold nothing.
#include "pass_diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replacement_pass.h"
#include "temporary_folder.h"
#include "text_conversion.h"
#include "working_files.h"

namespace {

class pass_diagnostics_report : public in_temporary_folder {
 protected:
  // Runs the pass on the two files; returns output.txt.
  std::string output_for(const std::string& input, const std::string& list) {
    folder_.write("input.txt", input);
    folder_.write("list.txt", list);
    working_files files = prepare_working_files();
    EXPECT_FALSE(open_working_files(files));
    report_ = {};
    pass_diagnostics diagnostics(report_);
    current_replacement_list list_txt_as_it_is(list_txt);
    EXPECT_FALSE(run_replacement_pass({files.input.file, input_txt},
                                      {files.output.file, output_txt}, list_txt_as_it_is,
                                      output_line_ends::as_read, diagnostics));
    return folder_.read("output.txt");
  }

  pass_report report_;
};

}  // namespace

TEST_F(pass_diagnostics_report, counts_the_lines_whose_bytes_changed) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::size_t replacements;
    std::size_t lines_changed;
  };
  const case_row rows[] = {
      {"a pair and its way back", "xax\nc\n", "a\nb\n\nb\na\n\n", 2, 0},
      {"a pair that puts back what it finds", "cat\ncat cat\ndog\n", "cat\ncat\n\n", 3, 0},
      {"pairs that change some lines", "cat\nbird\ncaat\n", "aa\na\n\ncat\ndog\n\n", 3, 2},
  };
  for (const case_row& row : rows) {
    output_for(row.input, row.list);
    EXPECT_EQ(report_.replacements, row.replacements) << row.what;
    EXPECT_EQ(report_.lines_changed, row.lines_changed) << row.what;
  }
}

TEST_F(pass_diagnostics_report, names_the_lines_of_pairs_that_replaced_nothing) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::vector<std::size_t> expected;
  };
  const case_row rows[] = {
      {"every pair replaced something", "cat dog\n", "cat\nkitten\n\ndog\npuppy\n\n", {}},
      {"a typo and a wrong letter case",
       "cat dog\nbird\n",
       "cat\nkitten\n\ndgo\npuppy\n\nBird\nchick\n\n",
       {4, 7}},
      {"a pair whose text an earlier pair took", "cat\n", "cat\ndog\n\ncat\nkitten\n\n", {4}},
      {"an empty search text replaces nothing, and is told otherwise",
       "cat\n",
       "cat\ndog\n\n\nx\n\n",
       {}},
      {"an empty text", "", "cat\ndog\n\n", {1}},
  };
  for (const case_row& row : rows) {
    output_for(row.input, row.list);
    EXPECT_EQ(report_.lines_of_pairs_never_applied, row.expected) << row.what;
  }
}

TEST_F(pass_diagnostics_report, tells_the_encodings_of_both_files_without_their_marks) {
  // A list of ASCII saved by Notepad as UTF-8, beside a text in Windows-1251.
  EXPECT_EQ(output_for("\xEA\xEE\xF2 cat\n",
                       "\xEF\xBB\xBF"
                       "cat\ndog\n\n"),
            "\xEA\xEE\xF2 dog\n");
  EXPECT_EQ(report_.list_encoding, text_encoding::ascii);
  EXPECT_FALSE(report_.pair_beyond_ascii_applied);
  // A text of ASCII with its mark, beside a list in UTF-8: nothing to tell either.
  output_for(
      "\xEF\xBB\xBF"
      "cat\n",
      "кот\nпёс\n\n");
  EXPECT_EQ(report_.list_encoding, text_encoding::utf8);
  EXPECT_EQ(report_.text_encoding_seen, text_encoding::ascii);
}

// ё → е in Windows-1251 finds 0xB8, the second byte of «и» in UTF-8, and breaks it.
TEST_F(pass_diagnostics_report, sees_a_pair_of_another_encoding_applied) {
  EXPECT_EQ(output_for("Кошки и собаки\n", "\xB8\n\xE5\n\n"),
            "Кошк\xD0\xE5 \xD0\xE5 собак\xD0\xE5\n");
  EXPECT_EQ(report_.list_encoding, text_encoding::one_byte);
  EXPECT_EQ(report_.text_encoding_seen, text_encoding::utf8);
  EXPECT_TRUE(report_.pair_beyond_ascii_applied);
  EXPECT_EQ(report_.lines_changed, 1u);
}

TEST_F(pass_diagnostics_report, looks_for_the_files_meant_when_a_working_file_holds_nothing) {
  folder_.write("LIST.txt.txt", "кот\nпёс\n\n");
  folder_.write("input.TXT.txt", "кот\n");
  output_for("кот\n", "cat\ndog\n\n");
  EXPECT_FALSE(report_.input_empty);
  EXPECT_EQ(report_.input_named_twice_txt, std::nullopt);
  EXPECT_EQ(report_.list_named_twice_txt, std::nullopt);
  output_for("", "\n\n\n\n");
  EXPECT_TRUE(report_.input_empty);
  EXPECT_TRUE(report_.list_mistakes.no_pairs);
  EXPECT_EQ(report_.input_named_twice_txt, "input.TXT.txt");
  EXPECT_EQ(report_.list_named_twice_txt, "LIST.txt.txt");
}

// The pairs applied each occurrence once past the work bound, by their lines in list.txt; a
// pair that sorts a short line to its end is not one of them, nor one whose replacement holds
// its search text, which the rule itself applies once at each place.
TEST_F(pass_diagnostics_report, names_the_pairs_applied_each_occurrence_once) {
  const std::string long_line = std::string(300, 'a') + std::string(300, 'b');
  output_for("кот и кот\nab\n" + long_line + "\nкот\nx\n" + long_line + "\n",
             "x\ny\n\nab\nba\n\nкот\nкотик\n\n");
  ASSERT_EQ(report_.pairs_replaced_once_each.size(), 1u);
  const pair_replaced_once_each& sorting = report_.pairs_replaced_once_each[0];
  EXPECT_EQ(sorting.line_number, 4u);
  EXPECT_EQ(sorting.lines, 2u);

  output_for("ab\nкот кот\n", "ab\nba\n\nкот\nкошка\n\n");
  EXPECT_TRUE(report_.pairs_replaced_once_each.empty());
}

// list.txt held for a while during the pass joins the files held as they were opened, once.
TEST(pass_diagnostics, adds_a_list_held_during_the_pass_to_the_files_held_once) {
  struct case_row {
    std::vector<const char*> held_at_the_start;
    bool list_held_during_the_pass;
    std::vector<const char*> expected;
  };
  const case_row rows[] = {
      {{}, false, {}},
      {{input_txt}, false, {input_txt}},
      {{input_txt}, true, {input_txt, list_txt}},
      {{list_txt, output_txt}, true, {list_txt, output_txt}},
  };
  const replacement_list list;
  for (const case_row& row : rows) {
    pass_report report;
    report.files_held_for_a_while = row.held_at_the_start;
    pass_diagnostics diagnostics(report);
    pass_ending ending;
    ending.list_held_for_a_while = row.list_held_during_the_pass;
    diagnostics.pass_ended(list, ending);
    EXPECT_EQ(std::vector<std::string>(report.files_held_for_a_while.begin(),
                                       report.files_held_for_a_while.end()),
              std::vector<std::string>(row.expected.begin(), row.expected.end()));
  }
}

// The hint about letter case is about the list that rewrote the whole text, in the text's
// encoding: a list changed during the pass, a text in another encoding than the list's, or a
// stop leave it untold.
TEST(pass_diagnostics, tells_search_texts_left_in_another_case_only_of_a_list_that_saw_it_all) {
  struct case_row {
    const char* what;
    // The text's first lines, as read, and in another encoding than the list's where set.
    std::string read;
    bool list_changed;
    bool stopped;
    std::size_t expected_pairs;
  };
  const std::string sentence = "Кот сидел на окне и смотрел во двор, где бегала собака.\n";
  const case_row rows[] = {
      {"the list that rewrote the text", sentence, false, false, 1},
      {"a list changed during the pass", sentence, true, false, 0},
      {"a text in another encoding", windows_1251_of(sentence), false, false, 0},
      {"a stop", sentence, false, true, 0},
  };
  for (const case_row& row : rows) {
    replacement_list list;
    list.take_bytes("кот\nпёс\n\n");
    pass_report report;
    pass_diagnostics diagnostics(report);
    ASSERT_FALSE(diagnostics.list_taken(list, list_txt));
    diagnostics.lines_read(1, row.read);
    diagnostics.output_written("Кот сидел.\n");
    if (row.list_changed) {
      list.take_bytes("кот\nпёс\n\nмышь\nкрыса\n\n");
      ASSERT_FALSE(diagnostics.list_taken(list, list_txt));
    }
    diagnostics.output_written("Кот лежал.\n");
    pass_ending ending;
    ending.stopped = row.stopped;
    diagnostics.pass_ended(list, ending);
    EXPECT_EQ(report.pairs_left_in_another_case.size(), row.expected_pairs) << row.what;
  }
}
