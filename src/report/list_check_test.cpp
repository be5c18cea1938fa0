#include "list_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// «4», «4, 7, 9»: the line of a finding, and the others alike.
std::string lines_of(const list_mistake& mistake) {
  std::string lines = std::to_string(mistake.line_number);
  for (const std::size_t line : mistake.more_lines) lines += ", " + std::to_string(line);
  return lines;
}

// A finding in a few words: its kind, its line, and what more it says.
std::string described(const list_mistake& mistake) {
  switch (mistake.what) {
    case list_mistake::kind::last_pair_unapplied:
      return "unapplied " + std::to_string(mistake.line_number) + ", " +
             std::to_string(mistake.lines) + " lines, " + std::to_string(mistake.line_ends_needed) +
             " ENTER";
    case list_mistake::kind::missing_empty_line:
      return "missing line before " + std::to_string(mistake.line_number);
    case list_mistake::kind::extra_empty_lines:
      return "extra " + std::to_string(mistake.line_number) + ", " + std::to_string(mistake.lines) +
             " lines";
    case list_mistake::kind::note_in_separator:
      return "note " + std::to_string(mistake.line_number);
    case list_mistake::kind::empty_search_text:
      return "empty search " + std::to_string(mistake.line_number);
    case list_mistake::kind::pairs_without_empty_lines:
      return "pairs without empty lines";
    case list_mistake::kind::double_spaced:
      return "double-spaced";
    case list_mistake::kind::one_pair_a_line:
      return "one pair a line by '" + mistake.separator + "' at " +
             std::to_string(mistake.line_number) + ": " + mistake.search_text + " | " +
             mistake.replacement_text;
    case list_mistake::kind::carriage_returns_only:
      return "carriage returns only";
    case list_mistake::kind::triples_mostly_off:
      return "mostly off";
    case list_mistake::kind::two_empty_lines_between_pairs:
      return "two empty lines between pairs";
    case list_mistake::kind::pair_changes_nothing:
      return "same texts " + lines_of(mistake);
    case list_mistake::kind::blank_at_the_end_of_a_line:
      return "'" + mistake.separator + "' at the end of " + lines_of(mistake);
  }
  return "";
}

// The flags come before the mistakes, so a flag set by error beside a mistake shows up as an extra
// element. An empty result means no flag and no mistake, which is what {} stands for in the
// tables.
std::vector<std::string> described(const list_findings& findings) {
  std::vector<std::string> all;
  if (findings.empty) all.push_back("empty");
  if (findings.no_pairs) all.push_back("no pairs");
  for (const list_mistake& mistake : findings.mistakes) all.push_back(described(mistake));
  return all;
}

}  // namespace

TEST(list_check, tells_each_likely_mistake_where_to_mend_it) {
  struct case_row {
    const char* what;
    std::string list;
    std::vector<std::string> expected;
  };
  const case_row rows[] = {
      {"a correct list", "a\nb\n\nc\nd\n\n", {}},
      {"a pair that deletes its text", "a\n\n\n", {}},
      {"an empty triple among pairs", "a\nb\n\n\n\n\nc\nd\n\n", {}},
      {"empty lines after the last pair", "a\nb\n\n\n\n", {}},
      {"an empty list", "", {"empty"}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", {"empty"}},
      {"empty lines only", "\r\n\r\n\r\n\r\n", {"no pairs"}},
      {"the last line without a line end, as Notepad saves it",
       "a\nb\n\nc\nd",
       {"unapplied 4, 2 lines, 2 ENTER"}},
      {"the last pair with one line end",
       "a\r\nb\r\n\r\nc\r\nd\r\n",
       {"unapplied 4, 2 lines, 1 ENTER"}},
      {"a pair alone without a line end", "кот\r\nтигр", {"unapplied 1, 2 lines, 2 ENTER"}},
      {"a search line alone at the end", "a\nb\n\nслово\r\n", {"unapplied 4, 1 lines, 2 ENTER"}},
      {"a search line alone without a line end", "слово", {"unapplied 1, 1 lines, 3 ENTER"}},
      {"a deletion pair without its separator",
       "a\nb\n\nслово\r\n\r\n",
       {"unapplied 4, 2 lines, 1 ENTER"}},
      // The shift is the one thing told: the pairs after it, and the end of the list, are
      // read wrong by it alone.
      {"a missing empty line: the shift, not the last pair",
       "кот\r\nтигр\r\nсобака\r\nволк\r\n\r\nмышь\r\nкрыса\r\n\r\n",
       {"missing line before 3"}},
      {"a missing empty line before the last pair", "a\nb\nc\nd\n\n", {"missing line before 3"}},
      {"a missing empty line and no line end at the end", "a\nb\nc\nd", {"missing line before 3"}},
      {"a deletion pair with one empty line", "a\n\nb\nc\n\n", {"missing line before 3"}},
      {"two empty lines between two pairs",
       "a\nb\n\n\nc\nd\n\n",
       {"two empty lines between pairs"}},
      {"two empty lines between every pair, the last without them",
       "Уважаемый\nУважаемая\n\n\nгосподин\nгоспожа\n\n\nон\nона",
       {"two empty lines between pairs"}},
      {"two empty lines between some pairs only",
       "a\nb\n\n\nc\nd\n\ne\nf\n\n",
       {"extra 4, 1 lines"}},
      {"three empty lines between pairs", "a\nb\n\n\n\nc\nd\n\n", {"extra 4, 2 lines"}},
      {"an extra line after a deletion pair", "a\n\n\n\nc\nd\n\ne\nf\n\n", {"extra 4, 1 lines"}},
      {"a shift found after a note is told after it",
       "a\nb\nnote\nc\nd\n\ne\nf\ng\nh\n\n",
       {"note 3", "missing line before 9"}},
      // Notes keep the pairs where they are: reading them as a shift would make it worse.
      {"a note in a separator", "a\nb\nnote\nc\nd\n\n", {"note 3"}},
      {"notes in a few separators, told once", "a\nb\nx\nc\nd\n\ne\nf\nz\ng\nh\n\n", {"note 3"}},
      {"a note and a last pair without a line end",
       "a\nb\nnote\nc\nd",
       {"note 3", "unapplied 4, 2 lines, 2 ENTER"}},
      {"a pair with an empty search text between good ones",
       "a\nb\n\n\nx\n\nc\nd\n\n",
       {"empty search 4"}},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "a\nb\nnote\n",
       {"note 3"}},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(described(check_replacement_list(row.list)), row.expected) << row.what;
}

// Lists written in another shape than triples, as people write them who skimmed the
// instructions: the shape is told alone, with its fix, and never as a note.
TEST(list_check, tells_a_list_written_in_another_shape_as_that_shape) {
  struct case_row {
    const char* what;
    std::string list;
    std::vector<std::string> expected;
  };
  // Several rows sit at a threshold. Under the heading, 3 of 4 lines with text hold "=", and 3 * 3
  // >= 2 * 4 is enough to call it one pair a line. Both "width" lines have the same text before
  // the sign, so they remain one unfinished pair. Separators of spaces and tabs count as asked for
  // when the shape is judged, yet are not empty, so the first is still told as a note.
  const case_row rows[] = {
      {"one word a line, no empty lines",
       "кот\nтигр\nпёс\nволк\nмышь\nкрыса\nсыр\nхлеб\nдом\nсад\nлес\nполе\n",
       {"pairs without empty lines"}},
      {"pairs one after the other, CR LF, no line end at the end",
       "кот\r\nтигр\r\nпёс\r\nволк\r\nмышь\r\nкрыса",
       {"pairs without empty lines"}},
      {"notes in every separator: as likely pairs without empty lines",
       "a\nb\nx\nc\nd\ny\ne\nf\nz\n",
       {"pairs without empty lines"}},
      {"double-spaced, as pasted from a word processor",
       "кот\n\nтигр\n\nпёс\n\nволк\n\n",
       {"double-spaced"}},
      {"double-spaced with CR LF and more pairs",
       "a\r\n\r\nb\r\n\r\nc\r\n\r\nd\r\n\r\ne\r\n\r\nf\r\n",
       {"double-spaced"}},
      {"a proper list double-spaced",
       "a\n\nb\n\n\n\nc\n\nd\n\n\n\ne\n\nf\n\n\n\n",
       {"double-spaced"}},
      {"one pair a line with =",
       "кот = тигр\nпёс = волк\nмышь = крыса\n",
       {"one pair a line by '=' at 1: кот  |  тигр"}},
      {"one pair a line with ->",
       "кот->тигр\nпёс->волк\nмышь->крыса\n",
       {"one pair a line by '->' at 1: кот | тигр"}},
      {"one pair a line with =>", "a=>b\nc=>d\ne=>f\n", {"one pair a line by '=>' at 1: a | b"}},
      {"one pair a line with a tab",
       "кот\tтигр\nпёс\tволк\nмышь\tкрыса\n",
       {"one pair a line by '\t' at 1: кот | тигр"}},
      {"one pair a line, double-spaced",
       "a=b\n\nc=d\n\ne=f\n\n",
       {"one pair a line by '=' at 1: a | b"}},
      {"one pair a line under a heading",
       "Мои замены\nкот=тигр\nпёс=волк\nмышь=крыса\n",
       {"one pair a line by '=' at 2: кот | тигр"}},
      // Two rows are enough when nothing else is there: a pair of them read as the
      // instructions ask would replace the whole first row by the second.
      {"two rows of a spreadsheet, apart by a tab",
       "кот\tтигр\nпёс\tволк\n",
       {"one pair a line by '\t' at 1: кот | тигр"}},
      {"two lines with =, CR LF, no line end at the end",
       "кот = тигр\r\nпёс = волк",
       {"one pair a line by '=' at 1: кот  |  тигр"}},
      {"two lines with ->", "a->b\nc->d\n", {"one pair a line by '->' at 1: a | b"}},
      {"two lines with an arrow",
       "кот→тигр\nпёс→волк\n",
       {"one pair a line by '→' at 1: кот | тигр"}},
      {"two lines with =, double-spaced", "a=b\n\nc=d\n\n", {"one pair a line by '=' at 1: a | b"}},
      {"lines that end in CR alone", "кот\rтигр\r\rпёс\rволк\r\r", {"carriage returns only"}},
      // What the instructions ask for, with = in its texts, a slip or a note or two: told as
      // that, not as a shape.
      {"a right list whose texts hold =", "x=1\nx = 1\n\ny=2\ny = 2\n\n", {}},
      {"a right single pair whose texts hold =", "x=1\nx = 1\n\n", {}},
      {"a single pair whose texts hold =, saved without its empty line",
       "width=100\nwidth=200\n",
       {"unapplied 1, 2 lines, 1 ENTER"}},
      {"a pair of two lines that begin alike, saved without its empty line",
       "x = 1\nx = 2\n",
       {"unapplied 1, 2 lines, 1 ENTER"}},
      {"two lines apart by different signs",
       "кот\tтигр\nпёс = волк\n",
       {"unapplied 1, 2 lines, 1 ENTER"}},
      {"one line with a tab: a search text alone",
       "кот\tтигр\n",
       {"unapplied 1, 1 lines, 2 ENTER"}},
      {"a shift in a list whose texts hold =",
       "x=1\nx=2\ny=1\ny=2\n\nz=1\nz=2\n\nw=1\nw=2\n\n",
       {"missing line before 3"}},
      {"separators of spaces and tabs, which look empty",
       "a\nb\n \nc\nd\n\t\ne\nf\n \n",
       {"note 3"}},
      {"a right list with a note", "a\nb\n\nc\nd\nnote\ne\nf\n\n", {"note 6"}},
      {"a right list with CR LF", "a\r\nb\r\n\r\n", {}},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(described(check_replacement_list(row.list)), row.expected) << row.what;
}

// What a list says of itself that most likely is not what its author meant, in a list that is
// read right: pairs that change nothing, and a space or a tab typed after a text.
TEST(list_check, tells_pairs_that_change_nothing_and_blanks_left_at_line_ends) {
  struct case_row {
    const char* what;
    std::string list;
    std::vector<std::string> expected;
  };
  const case_row rows[] = {
      {"a pair of the same texts", "кот\nпёс\n\nкомпания\nкомпания\n\n", {"same texts 4"}},
      {"several, told together", "a\na\n\nb\nc\n\nd\nd\n\ne\ne\n\n", {"same texts 1, 7, 10"}},
      {"a space after a search text",
       "Иванов \nПетров\n\nкот\nпёс\n\na\nb\n\n",
       {"' ' at the end of 1"}},
      {"a tab after a replacement",
       "кот\nпёс\t\n\nмышь\nкрыса\n\na\nb\n\n",
       {"'\t' at the end of 2"}},
      {"two lines so, with the pairs that change nothing in line order",
       "a\na\n\nb \nc\n\nd\ne\n\nf\ng \n\nh\ni\n\nj\nk\n\n",
       {"same texts 1", "' ' at the end of 4, 11"}},
      // Spaces on both sides, or a deletion with its space, are meant.
      {"a space after both texts", "кот \nпёс \n\nмышь\nкрыса\n\n", {}},
      {"a word deleted with its space", "очень \n\n\nмышь\nкрыса\n\n", {}},
      {"a single pair with a space after its search text",
       "Иванов \nПетров\n\n",
       {"' ' at the end of 1"}},
      {"a list written with a space after most search texts",
       "a \nb\n\nc \nd\n\ne \nf\n\ng \nh\n\n",
       {}},
  };
  for (const case_row& row : rows)
    EXPECT_EQ(described(check_replacement_list(row.list)), row.expected) << row.what;
}

// A note in every third line reads as pairs without empty lines; once every pair so read has
// replaced something, the list did what its author meant, and the notes are told as notes.
TEST(list_check, notes_in_every_separator_are_notes_when_every_pair_replaced_something) {
  const std::string list = "Иванов\nПетров\nфамилия\nООО Лютик\nООО Ромашка\nфирма\n";
  EXPECT_EQ(described(check_replacement_list(list)),
            std::vector<std::string>{"pairs without empty lines"});
  EXPECT_EQ(described(check_replacement_list(list, true)), std::vector<std::string>{"note 3"});
  // One separator empty: told as the few notes they are, whatever replaced.
  EXPECT_EQ(described(check_replacement_list("a\nb\nx\nc\nd\n\n", true)),
            std::vector<std::string>{"note 3"});
}

// described() prints no texts for an unapplied pair or a missing line, so these are read from the
// fields.
TEST(list_check, keeps_the_texts_it_shows_and_no_more) {
  const list_findings unapplied = check_replacement_list("кот\r\nтигр");
  // ASSERT_EQ ends the test here when the count is wrong, since indexing an empty vector below
  // would be undefined.
  ASSERT_EQ(unapplied.mistakes.size(), 1u);
  EXPECT_EQ(unapplied.mistakes[0].search_text, "кот");
  EXPECT_EQ(unapplied.mistakes[0].replacement_text, "тигр");

  // "собака", "c" and an empty line make a whole pair, so the text in the separator's place is
  // taken for a shifted search text; it is still kept in `separator`.
  const list_findings shifted = check_replacement_list("a\nb\nсобака\nc\n\n");
  ASSERT_EQ(shifted.mistakes.size(), 1u);
  EXPECT_EQ(shifted.mistakes[0].separator, "собака");

  const std::string long_text(1 << 20, 'x');
  // The joined string is a temporary that dies with this statement, while the finding is read
  // afterwards: the texts in a mistake must be copies, not views into the list.
  const list_findings long_pair = check_replacement_list("a\n" + long_text);
  ASSERT_EQ(long_pair.mistakes.size(), 1u);
  // Of 1,048,576 bytes only the first 256 are kept. The text is plain ASCII, so the cut cannot
  // fall inside a character.
  EXPECT_EQ(long_pair.mistakes[0].replacement_text, long_text.substr(0, 256));
}
