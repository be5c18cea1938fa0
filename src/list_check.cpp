#include "list_check.h"

#include "list_triples.h"
#include "shown_list_text.h"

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

}  // namespace

list_findings check_replacement_list(std::string_view list) {
  list_findings findings;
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
  return findings;
}
