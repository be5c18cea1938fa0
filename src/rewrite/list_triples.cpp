/*
 * Cuts a list into triples by taking up to three lines a call and moving the line number on by as
 * many.
 */
#include "list_triples.h"

#include "text_lines.h"

list_triple_reader::list_triple_reader(std::string_view list)
    : list_triple_reader(without_utf8_byte_order_mark(list), 1) {}

list_triple_reader list_triple_reader::from_line(std::string_view rest, std::size_t line_number) {
  return list_triple_reader(rest, line_number);
}

bool list_triple_reader::next(list_triple& triple) {
  // Clears a reused triple, so that a short last one keeps no texts of the one before.
  triple = list_triple{line_number_, 0, {}, {}, {}};
  if (!take_line(rest_, triple.search_text)) return false;
  triple.lines = 1;
  if (take_line(rest_, triple.replacement_text)) {
    triple.lines = 2;
    if (take_line(rest_, triple.separator)) triple.lines = 3;
  }
  line_number_ += triple.lines;
  return true;
}
