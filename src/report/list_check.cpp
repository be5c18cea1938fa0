#include "list_check.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "list_triples.h"
#include "shown_list_text.h"
#include "text_encoding.h"
#include "text_lines.h"

namespace {

// How many triples two readings of a list are compared over: a shift shows in the next few,
// and a long list with a note in every separator stays quick to check.
constexpr std::size_t triples_compared = 8;

bool holds_text(const list_triple& triple) {
  return !triple.search_text.empty() || !triple.replacement_text.empty() ||
         !triple.separator.empty();
}

// Whether a whole triple is one that a shift makes: an empty search line beside text, or a
// separator that holds text.
bool looks_shifted(const list_triple& triple) {
  return (triple.search_text.empty() && holds_text(triple)) || !triple.separator.empty();
}

// How odd a list reads from `rest` on, a piece of it from the start of line `line_number`,
// over its next triples: 2 for each that looks shifted, and for a list that ends in the
// middle of a triple, 1 when a search and a replacement line are there (a list saved
// without a line end after its last line, the commonest slip), 2 for anything else but
// empty lines.
int oddity_of(std::string_view rest, std::size_t line_number) {
  list_triple_reader reader = list_triple_reader::from_line(rest, line_number);
  int oddity = 0;
  list_triple triple;
  for (std::size_t read = 0; read < triples_compared && reader.next(triple); ++read) {
    if (!triple.complete()) {
      if (holds_text(triple)) oddity += triple.lines == 2 && !triple.search_text.empty() ? 1 : 2;
      break;
    }
    if (looks_shifted(triple)) oddity += 2;
  }
  return oddity;
}

// The list from the start of `line` on; `line` is a view into `list`.
std::string_view from(std::string_view list, std::string_view line) {
  return list.substr(static_cast<std::size_t>(line.data() - list.data()));
}

// Empty, or spaces and tabs alone: what an editor shows as an empty line.
bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The lines of a list by the line rule, without the blank lines at its very end.
std::vector<std::string_view> lines_of(std::string_view list) {
  std::vector<std::string_view> lines;
  std::string_view rest = without_utf8_byte_order_mark(list);
  for (std::string_view line; take_line(rest, line);) lines.push_back(line);
  while (!lines.empty() && blank(lines.back())) lines.pop_back();
  return lines;
}

// Lines that end in a carriage return alone, as some old programs and web forms save them:
// more of them than of line feeds, and at least two.
bool ends_its_lines_in_carriage_returns_alone(std::string_view list) {
  std::size_t carriage_returns_alone = 0;
  std::size_t line_feeds = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '\n') ++line_feeds;
    if (list[i] == '\r' && (i + 1 == list.size() || list[i + 1] != '\n')) ++carriage_returns_alone;
  }
  return carriage_returns_alone >= 2 && carriage_returns_alone > line_feeds;
}

// How the triples of a whole list read: pairs as the instructions ask for them (a search
// text and a separator that looks empty), and the rest.
struct triples_read {
  std::size_t complete = 0;
  std::size_t as_asked = 0;
  // More of them off than as asked: the list is most likely written in another shape.
  bool mostly_off() const { return complete >= 2 && 2 * as_asked < complete; }
};

triples_read how_the_triples_read(std::string_view list) {
  triples_read read;
  list_triple_reader reader(list);
  for (list_triple triple; reader.next(triple);) {
    if (!triple.complete()) break;
    ++read.complete;
    if (!triple.search_text.empty() && blank(triple.separator)) ++read.as_asked;
  }
  return read;
}

// A pair and the blank line after it, somewhere: the list is written in triples, perhaps
// with a line too many or too few, which the check of the triples finds.
bool holds_a_pair_and_its_empty_line(const std::vector<std::string_view>& lines) {
  for (std::size_t i = 0; i + 2 < lines.size(); ++i)
    if (!blank(lines[i]) && !blank(lines[i + 1]) && blank(lines[i + 2])) return true;
  return false;
}

struct pair_on_one_line {
  std::size_t line_number;
  std::string_view search_text;
  std::string_view replacement_text;
  std::string_view between;
};

// Without the spaces and tabs around it.
std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The first pair written on one line, when most lines with text (three at least) hold one,
// or when the list is two such lines and nothing else, as two rows of a spreadsheet paste:
// two texts apart by a tab, an arrow or an equals sign, with text before it. Two lines that
// begin alike, such as "width=100" and "width=200", are one pair of the instructions that
// lacks its empty line: read as two pairs, the second could never find its text.
std::optional<pair_on_one_line> pairs_on_one_line(const std::vector<std::string_view>& lines) {
  std::size_t with_text = 0;
  for (std::string_view line : lines) with_text += blank(line) ? 0 : 1;
  for (const std::string_view between : {"\t", "=>", "->", "\xE2\x86\x92", "="}) {
    std::optional<pair_on_one_line> first;
    std::string_view second_search_text;
    std::size_t holding = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t at = lines[i].find(between);
      if (at == std::string_view::npos || at == 0) continue;
      ++holding;
      if (!first)
        first = pair_on_one_line{i + 1, lines[i].substr(0, at),
                                 lines[i].substr(at + between.size()), between};
      else if (holding == 2)
        second_search_text = lines[i].substr(0, at);
    }
    if (holding >= 3 && 3 * holding >= 2 * with_text) return first;
    if (holding == 2 && with_text == 2 &&
        trimmed(first->search_text) != trimmed(second_search_text))
      return first;
  }
  return std::nullopt;
}

// A blank line after every line with text, as a word processor pastes a list: every second
// line blank, one in ten out of step at most.
bool double_spaced(const std::vector<std::string_view>& lines) {
  std::size_t out_of_step = 0;
  std::size_t with_text = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    with_text += blank(lines[i]) ? 0 : 1;
    if (i % 2 == 1 && !blank(lines[i])) ++out_of_step;
  }
  return with_text >= 3 && 10 * out_of_step <= lines.size() / 2;
}

// Pairs of lines with text, each after two blank lines: at least two pairs so, and not one
// group of another size or gap of another length.
bool two_empty_lines_between_pairs(const std::vector<std::string_view>& lines) {
  std::size_t groups = 0;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t text = 0;
    for (; i < lines.size() && !blank(lines[i]); ++i) ++text;
    std::size_t gap = 0;
    for (; i < lines.size() && blank(lines[i]); ++i) ++gap;
    const bool last = i == lines.size();
    if (text != 2 || (!last && gap != 2)) return false;
    ++groups;
  }
  return groups >= 2;
}

// Four lines with text or more, and not one blank line among them: a single blank line
// where one belongs is a shift of the rest, which is told as such.
bool without_empty_lines(const std::vector<std::string_view>& lines) {
  return lines.size() >= 4 && std::none_of(lines.begin(), lines.end(), blank);
}

// The shape of a list written otherwise than in triples, told alone since every pair in it
// is read wrong by that shape.
std::optional<list_mistake> shape_of_the_whole_list(std::string_view list,
                                                    const triples_read& read) {
  if (ends_its_lines_in_carriage_returns_alone(list))
    return list_mistake{list_mistake::kind::carriage_returns_only, 1};
  // Read in triples, such a list loses every other pair, yet half its triples look right. Its
  // lines are only cut where two empty lines follow a line somewhere: a list of pairs as the
  // instructions ask, however long, costs no copy of its lines.
  const bool two_empty_lines_somewhere = list.find("\n\n\n") != std::string_view::npos ||
                                         list.find("\n\r\n\r\n") != std::string_view::npos;
  if (two_empty_lines_somewhere && two_empty_lines_between_pairs(lines_of(list)))
    return list_mistake{list_mistake::kind::two_empty_lines_between_pairs, 1};
  // A list of triples with a few notes in them is what the instructions ask for.
  if (read.as_asked > 0 && !read.mostly_off()) return std::nullopt;
  const std::vector<std::string_view> lines = lines_of(list);
  if (holds_a_pair_and_its_empty_line(lines)) return std::nullopt;
  if (const auto pair = pairs_on_one_line(lines))
    return list_mistake{list_mistake::kind::one_pair_a_line,
                        pair->line_number,
                        1,
                        0,
                        kept_for_showing(pair->search_text),
                        kept_for_showing(pair->replacement_text),
                        std::string(pair->between)};
  if (!read.mostly_off()) return std::nullopt;
  if (double_spaced(lines)) return list_mistake{list_mistake::kind::double_spaced, 1};
  if (without_empty_lines(lines))
    return list_mistake{list_mistake::kind::pairs_without_empty_lines, 1};
  return std::nullopt;
}

bool ends_in_a_blank(std::string_view text) {
  return !text.empty() && (text.back() == ' ' || text.back() == '\t');
}

// The pairs whose two texts are the same, and the lines that end in a space or a tab where
// the other text of their pair does not; the second only where such pairs are at most half
// of the list's (or the one pair), since a list that writes most pairs so means it.
void note_pairs_that_change_nothing_and_blanks_at_line_ends(std::string_view list,
                                                            list_findings& findings) {
  std::optional<list_mistake> changes_nothing;
  std::optional<list_mistake> blank_at_the_end;
  std::size_t pairs = 0, with_a_blank = 0;
  list_triple_reader reader(list);
  for (list_triple triple; reader.next(triple) && triple.complete();) {
    if (triple.search_text.empty()) continue;
    ++pairs;
    if (triple.search_text == triple.replacement_text) {
      if (changes_nothing)
        changes_nothing->more_lines.push_back(triple.line_number);
      else
        changes_nothing = list_mistake{list_mistake::kind::pair_changes_nothing,
                                       triple.line_number,
                                       1,
                                       0,
                                       kept_for_showing(triple.search_text),
                                       kept_for_showing(triple.replacement_text)};
      continue;
    }
    const bool search_ends = ends_in_a_blank(triple.search_text);
    const bool replacement_ends = ends_in_a_blank(triple.replacement_text);
    // A pair that deletes a word with its space, or puts a space for a space, means it.
    if (search_ends == replacement_ends || triple.replacement_text.empty()) continue;
    ++with_a_blank;
    const std::size_t line = triple.line_number + (search_ends ? 0 : 1);
    if (blank_at_the_end) {
      blank_at_the_end->more_lines.push_back(line);
      continue;
    }
    const std::string_view with_it = search_ends ? triple.search_text : triple.replacement_text;
    blank_at_the_end = list_mistake{list_mistake::kind::blank_at_the_end_of_a_line,
                                    line,
                                    1,
                                    0,
                                    kept_for_showing(triple.search_text),
                                    kept_for_showing(triple.replacement_text),
                                    std::string(1, with_it.back())};
  }
  if (changes_nothing) findings.mistakes.push_back(std::move(*changes_nothing));
  if (blank_at_the_end && (pairs == 1 || 2 * with_a_blank <= pairs))
    findings.mistakes.push_back(std::move(*blank_at_the_end));
}

void put_in_line_order(list_findings& findings) {
  std::stable_sort(findings.mistakes.begin(), findings.mistakes.end(),
                   [](const list_mistake& one, const list_mistake& other) {
                     return one.line_number < other.line_number;
                   });
}

// Every separator holds text, and the pairs read from it did what they were meant to: a
// list with a note in each third line, told as one note that is fine.
std::optional<list_mistake> note_in_every_separator(std::string_view list) {
  list_triple_reader reader(list);
  std::size_t triples = 0;
  std::optional<list_mistake> first;
  for (list_triple triple; reader.next(triple);) {
    if (!triple.complete()) {
      if (holds_text(triple)) return std::nullopt;
      break;
    }
    if (triple.search_text.empty() || blank(triple.separator)) return std::nullopt;
    if (!first)
      first = list_mistake{list_mistake::kind::note_in_separator,
                           triple.line_number + 2,
                           1,
                           0,
                           kept_for_showing(triple.search_text),
                           kept_for_showing(triple.replacement_text),
                           kept_for_showing(triple.separator)};
    ++triples;
  }
  if (triples < 2) return std::nullopt;
  return first;
}

}  // namespace

list_findings check_replacement_list(std::string_view list, bool every_pair_replaced) {
  list_findings findings;
  if (every_pair_replaced) {
    if (auto note = note_in_every_separator(list)) {
      findings.mistakes.push_back(std::move(*note));
      note_pairs_that_change_nothing_and_blanks_at_line_ends(list, findings);
      put_in_line_order(findings);
      return findings;
    }
  }
  const triples_read read = how_the_triples_read(list);
  if (const auto shape = shape_of_the_whole_list(list, read)) {
    findings.mistakes.push_back(*shape);
    return findings;
  }
  findings.empty = true;
  bool a_pair_replaces = false;
  bool note_told = false;
  bool empty_search_text_told = false;
  list_triple_reader reader(list);
  list_triple triple;
  while (reader.next(triple)) {
    findings.empty = false;
    const std::size_t next_line = triple.line_number + triple.lines;
    if (!triple.complete()) {
      if (holds_text(triple)) {
        // ENTERs at the very end: one for each missing line, and one more to end the last
        // line when the list does not end with a line end.
        const std::size_t line_ends_needed = 3 - triple.lines + (list.back() == '\n' ? 0 : 1);
        findings.mistakes.push_back({list_mistake::kind::last_pair_unapplied, triple.line_number,
                                     triple.lines, line_ends_needed,
                                     kept_for_showing(triple.search_text),
                                     kept_for_showing(triple.replacement_text), ""});
      }
      break;
    }
    // Each odd triple is weighed both ways: read on as it is, or as if the shift it would
    // come from were mended. An empty search line beside text loses its pair either way,
    // which counts against reading on; a separator with text may be a note, which costs
    // nothing.
    if (triple.search_text.empty() && holds_text(triple)) {
      const std::size_t extra_lines = triple.replacement_text.empty() ? 2 : 1;
      const std::string_view without_them =
          from(list, extra_lines == 1 ? triple.replacement_text : triple.separator);
      if (oddity_of(without_them, triple.line_number + extra_lines) <
          2 + oddity_of(reader.rest(), next_line)) {
        findings.mistakes.push_back(
            {list_mistake::kind::extra_empty_lines, triple.line_number, extra_lines});
        return findings;
      }
      if (!empty_search_text_told) {
        findings.mistakes.push_back({list_mistake::kind::empty_search_text, triple.line_number, 3,
                                     0, "", kept_for_showing(triple.replacement_text),
                                     kept_for_showing(triple.separator)});
        empty_search_text_told = true;
      }
      continue;
    }
    if (!triple.search_text.empty()) a_pair_replaces = true;
    if (triple.separator.empty()) continue;
    const std::size_t separator_line = triple.line_number + 2;
    if (oddity_of(from(list, triple.separator), separator_line) <
        oddity_of(reader.rest(), next_line)) {
      findings.mistakes.push_back({list_mistake::kind::missing_empty_line, separator_line, 1, 0, "",
                                   "", kept_for_showing(triple.separator)});
      return findings;
    }
    if (!note_told) {
      findings.mistakes.push_back({list_mistake::kind::note_in_separator, separator_line, 1, 0,
                                   kept_for_showing(triple.search_text),
                                   kept_for_showing(triple.replacement_text),
                                   kept_for_showing(triple.separator)});
      note_told = true;
    }
  }
  findings.no_pairs = !findings.empty && !a_pair_replaces && findings.mistakes.empty();
  note_pairs_that_change_nothing_and_blanks_at_line_ends(list, findings);
  // Notes in separators are a few; when most triples are off, that is not «всё в порядке».
  if (read.mostly_off()) {
    for (list_mistake& mistake : findings.mistakes)
      if (mistake.what == list_mistake::kind::note_in_separator)
        mistake = {list_mistake::kind::triples_mostly_off, 1};
  }
  put_in_line_order(findings);
  return findings;
}
