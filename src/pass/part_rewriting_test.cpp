#include "part_rewriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "literal_rewriting.h"
#include "replacement_pair.h"
#include "text_lines.h"

namespace {

// What a text of whole lines becomes line by line: each line by the literal rule, and what
// the rewriting of that line alone counts; or, where a line would grow past `longest_line`,
// the lines before it and that line's number and pair.
part_rewritten line_by_line(const std::string& text, const std::string& list,
                            output_line_ends line_ends, std::size_t longest_line) {
  const literal_pairs pairs = literally_parsed_list(list);
  replacement_list indexed;
  indexed.take_bytes(list);
  line_rewriter rewriter(rewriting_bounds{longest_line, {}});
  part_rewritten result;
  std::vector<pair_tally> tallies(indexed.pairs().size());
  // The tallies of the pairs that did something, as a part tells them, however it ends.
  const auto told = [&] {
    for (std::uint32_t each = 0; each < tallies.size(); ++each)
      if (tallies[each] != pair_tally{}) result.tallies.push_back({each, tallies[each]});
    return result;
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view whole = std::string_view(text).substr(at, text.find('\n', at) - at);
    at += whole.size() + 1;
    std::size_t length = 0;
    line_end end = cut_line_end(whole, true, length);
    if (line_ends == output_line_ends::carriage_return_line_feed)
      end = line_end::carriage_return_line_feed;
    std::string line(whole.substr(0, length));
    std::string rewritten = line;
    try {
      const line_rewriting rewriting = rewriter.rewrite(rewritten, indexed, tallies);
      result.replacements += rewriting.replacements;
      result.lines_changed += rewriting.changed;
    } catch (const line_too_long& too_long) {
      result.ended_early = part_ended_early{part_ended_early::cause::line_too_long,
                                            result.lines + 1, too_long.pair_position};
      return told();
    }
    result.output += literally_rewritten_by_list(line, pairs);
    result.output += end == line_end::carriage_return_line_feed ? "\r\n" : "\n";
    result.bytes_done += whole.size() + 1;
    result.last_end = end;
    ++result.lines;
  }
  return told();
}

// The values of consecutive parts summed as the pass sums them: up to the first that ended
// early, its line counted from the first part's start.
void add_to(part_rewritten& sum, const part_rewritten& part) {
  if (sum.ended_early) return;
  sum.output += part.output;
  sum.bytes_done += part.bytes_done;
  if (part.lines != 0) sum.last_end = part.last_end;
  if (part.ended_early) {
    sum.ended_early = part.ended_early;
    sum.ended_early->line += sum.lines;
  }
  sum.lines += part.lines;
  sum.replacements += part.replacements;
  sum.lines_changed += part.lines_changed;
  for (const tally_of_a_pair& each : part.tallies) {
    const auto in_sum =
        std::find_if(sum.tallies.begin(), sum.tallies.end(),
                     [&](const tally_of_a_pair& other) { return other.position == each.position; });
    if (in_sum == sum.tallies.end()) {
      sum.tallies.push_back(each);
    } else {
      in_sum->tally.replacements += each.tally.replacements;
      in_sum->tally.lines_replaced_once_each += each.tally.lines_replaced_once_each;
    }
  }
  std::sort(sum.tallies.begin(), sum.tallies.end(),
            [](const tally_of_a_pair& one, const tally_of_a_pair& other) {
              return one.position < other.position;
            });
}

void expect_the_same(const part_rewritten& parts, const part_rewritten& expected) {
  EXPECT_EQ(parts.output, expected.output);
  EXPECT_EQ(parts.bytes_done, expected.bytes_done);
  EXPECT_EQ(parts.lines, expected.lines);
  EXPECT_EQ(parts.replacements, expected.replacements);
  EXPECT_EQ(parts.lines_changed, expected.lines_changed);
  EXPECT_EQ(parts.tallies, expected.tallies);
  EXPECT_EQ(parts.ended_early, expected.ended_early);
  if (expected.lines != 0) {
    EXPECT_EQ(parts.last_end, expected.last_end);
  }
}

std::vector<std::size_t> line_boundaries(const std::string& text) {
  std::vector<std::size_t> boundaries{0};
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
    boundaries.push_back(++at);
  return boundaries;
}

}  // namespace

// Generated lists and texts (carriage returns at either end of texts, zero bytes, bytes of
// 0x80 and more, empty lines, LF, CR LF and CR CR LF ends, a few lines longer than a walk
// takes at once): the text rewritten as one part, as two cut at every line boundary, or a
// line a part, gives what the rule gives line by line, counts, tallies and the line that
// grew too long included.
TEST(part_rewriting, any_cut_at_line_boundaries_sums_to_the_rule_line_by_line) {
  std::mt19937 random(20270117);
  const std::string alphabet = std::string("ab\r\xFF\0 ", 6);
  const auto some_text = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  part_rewriter rewriter(rewriting_bounds{});
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    // Some lists whose replacements make no search text, which the one pass rewrites from the
    // block straight into the output, runs of overlapping texts among them; some texts of
    // many short lines, which the walk takes a piece at a time.
    const bool making_no_text = round % 3 == 1;
    const bool many_lines = round % 4 == 2;
    std::string list;
    for (std::size_t pairs = 1 + random() % 10; pairs > 0; --pairs) {
      std::string search = some_text(random() % 5);
      if (random() % 4 == 0) search = "\r" + search;
      std::string replacement = some_text(random() % 4);
      if (making_no_text)
        for (char& each : replacement) each = each == 'a' ? 'X' : 'Y';
      list += search + "\n" + replacement + (random() % 3 ? "\n" : "\r\n") + "\n";
    }
    // Now and then a pair that doubles what the others leave, for lines that grow too long.
    const bool doubling = round % 5 == 0;
    if (doubling)
      for (int pair = 0; pair < 12; ++pair) list += "a\naa\n\n";
    std::string text;
    for (std::size_t line = many_lines ? 4000 : random() % 25; line > 0; --line) {
      const std::size_t kind = random() % 40;
      const std::size_t length = kind == 0 && !many_lines ? 70000 + random() % 10000
                                 : kind < 6               ? 0
                                                          : random() % 30;
      for (std::size_t i = 0; i < length; ++i)
        text += random() % 4 ? 'x' : alphabet[random() % alphabet.size()];
      const std::size_t end = random() % 8;
      text += end < 5 ? "\n" : end < 7 ? "\r\n" : "\r\r\n";
    }
    replacement_list indexed;
    indexed.take_bytes(list);
    const std::size_t longest = doubling ? 5000 : std::size_t{1} << 30;
    part_rewriter bounded(rewriting_bounds{longest, {}});
    for (const output_line_ends line_ends :
         {output_line_ends::as_read, output_line_ends::carriage_return_line_feed}) {
      SCOPED_TRACE(line_ends == output_line_ends::as_read ? "as read" : "CR LF");
      const part_rewritten expected = line_by_line(text, list, line_ends, longest);
      const std::size_t no_bound = std::size_t{1} << 40;
      part_rewritten nothing_yet;
      const auto part = [&](std::size_t from, std::size_t to) {
        return bounded.rewrite_lines(std::string_view(text).substr(from, to - from), indexed,
                                     line_ends, no_bound);
      };
      {
        SCOPED_TRACE("one part");
        part_rewritten sum = nothing_yet;
        add_to(sum, part(0, text.size()));
        expect_the_same(sum, expected);
      }
      const std::vector<std::size_t> boundaries = line_boundaries(text);
      for (std::size_t each = 0; each < boundaries.size(); each += many_lines ? 97 : 1) {
        const std::size_t cut = boundaries[each];
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        part_rewritten sum = nothing_yet;
        add_to(sum, part(0, cut));
        add_to(sum, part(cut, text.size()));
        expect_the_same(sum, expected);
      }
      {
        SCOPED_TRACE("a line a part");
        part_rewritten sum = nothing_yet;
        for (std::size_t each = 0; each + 1 < boundaries.size(); ++each)
          add_to(sum, part(boundaries[each], boundaries[each + 1]));
        expect_the_same(sum, expected);
      }
    }
  }
}

// A part ends after the line whose output passes the bound, at whole lines; the rest, given
// again, ends the work as one part does.
TEST(part_rewriting, ends_once_its_output_passes_the_bound) {
  std::string text;
  for (int line = 0; line < 20000; ++line) text += line % 3 ? "a cat\n" : "dog\n";
  replacement_list list;
  list.take_bytes("cat\nCAT CAT\n\n");
  part_rewriter rewriter(rewriting_bounds{});
  const part_rewritten whole =
      rewriter.rewrite_lines(text, list, output_line_ends::as_read, std::size_t{1} << 40);
  part_rewritten sum;
  for (std::size_t done = 0; done < text.size();) {
    const part_rewritten part = rewriter.rewrite_lines(std::string_view(text).substr(done), list,
                                                       output_line_ends::as_read, 1000);
    ASSERT_FALSE(part.ended_early);
    ASSERT_GT(part.bytes_done, 0u);
    // A piece without a search text goes on whole, up to 64 KiB.
    EXPECT_LT(part.output.size(), 1000 + 2 * part_rewriter::most_lines_walked_at_once);
    EXPECT_EQ(text[done + part.bytes_done - 1], '\n');
    add_to(sum, part);
    done += part.bytes_done;
  }
  expect_the_same(sum, whole);
}

// The room of a part's output is told by what the part before made of its bytes, but stays
// within a few times the bound: a part whose first line grew a million times over gives the
// next part, of lines that stay as long, no room for a million times its size.
TEST(part_rewriting, the_room_of_a_part_after_lines_that_grew_stays_near_its_bound) {
  replacement_list list;
  list.take_bytes("b\n" + std::string(std::size_t{1} << 22, 'Y') + "\n\nx\nz\n\n");
  std::string rest;
  std::string rest_rewritten;
  for (int line = 0; line < 100; ++line) {
    rest += "x\n";
    rest_rewritten += "z\n";
  }
  const std::string text = "bb\n" + rest;
  constexpr std::size_t bound = std::size_t{1} << 19;
  part_rewriter rewriter(rewriting_bounds{});
  const part_rewritten grown = rewriter.rewrite_lines(text, list, output_line_ends::as_read, bound);
  ASSERT_FALSE(grown.ended_early);
  ASSERT_EQ(grown.bytes_done, 3u);
  ASSERT_EQ(grown.output.size(), (std::size_t{2} << 22) + 1);
  const part_rewritten next = rewriter.rewrite_lines(std::string_view(text).substr(3), list,
                                                     output_line_ends::as_read, bound);
  EXPECT_FALSE(next.ended_early);
  EXPECT_EQ(next.output, rest_rewritten);
  EXPECT_EQ(next.lines, 100u);
  EXPECT_LT(next.output.capacity(), 4 * bound);
}

// A stop asked for at the n-th question ends the part before a line: its output is the first
// lines of the whole result, and the line named is the first not in it.
TEST(part_rewriting, a_stop_keeps_the_lines_before_it) {
  std::string text;
  for (int line = 0; line < 300; ++line) text += line % 2 ? "a cat\n" : "x\n";
  replacement_list list;
  list.take_bytes("cat\ndog\n\n");
  part_rewriter free(rewriting_bounds{});
  const part_rewritten whole =
      free.rewrite_lines(text, list, output_line_ends::as_read, std::size_t{1} << 40);
  for (int stop_at = 1; stop_at < 150; stop_at += 7) {
    int asked = 0;
    part_rewriter rewriter(
        rewriting_bounds{std::size_t{1} << 30, [&] { return ++asked >= stop_at; }});
    const part_rewritten part =
        rewriter.rewrite_lines(text, list, output_line_ends::as_read, std::size_t{1} << 40);
    ASSERT_TRUE(part.ended_early) << stop_at;
    EXPECT_EQ(part.ended_early->why, part_ended_early::cause::stopped);
    EXPECT_EQ(part.ended_early->line, part.lines + 1);
    EXPECT_EQ(part.output, whole.output.substr(0, part.output.size()));
  }
}

// One line as a reader takes it: with its own end, a last one without an end after the end of
// the line before it, or CR LF.
TEST(part_rewriting, rewrites_one_line_with_the_end_it_gets) {
  replacement_list list;
  list.take_bytes("cat\ndog\n\n");
  part_rewriter rewriter(rewriting_bounds{});
  const struct {
    line_end read;
    line_end previous;
    output_line_ends line_ends;
    const char* expected;
  } rows[] = {
      {line_end::line_feed, line_end::carriage_return_line_feed, output_line_ends::as_read,
       "a dog\n"},
      {line_end::none, line_end::carriage_return_line_feed, output_line_ends::as_read, "a dog\r\n"},
      {line_end::none, line_end::line_feed, output_line_ends::as_read, "a dog\n"},
      {line_end::line_feed, line_end::line_feed, output_line_ends::carriage_return_line_feed,
       "a dog\r\n"},
  };
  for (const auto& row : rows) {
    std::string line = "a cat";
    const part_rewritten part =
        rewriter.rewrite_line(line, row.read, row.previous, list, row.line_ends);
    EXPECT_EQ(part.output, row.expected);
    EXPECT_EQ(part.lines, 1u);
    EXPECT_EQ(part.replacements, 1u);
    EXPECT_EQ(part.lines_changed, 1u);
    EXPECT_EQ(part.tallies, (std::vector<tally_of_a_pair>{{0, pair_tally{1, 0}}}));
    EXPECT_FALSE(part.ended_early);
  }
}
