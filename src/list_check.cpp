#include "list_check.h"

#include "line_reader.h"

list_findings check_replacement_list(std::string_view bytes) {
  constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
  if (bytes.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark)
    bytes.remove_prefix(utf8_byte_order_mark.size());
  list_findings findings;
  std::size_t line_number = 1;
  std::string_view search_text, replacement_text, separator_line;
  while (take_line(bytes, search_text)) {
    if (!take_line(bytes, replacement_text)) break;
    if (!take_line(bytes, separator_line)) {
      findings.last_pair_unapplied = list_findings::unapplied_last_pair{
          line_number, std::string(search_text), std::string(replacement_text)};
      break;
    }
    if (search_text.empty() && !(replacement_text.empty() && separator_line.empty()) &&
        !findings.empty_search_line)
      findings.empty_search_line = line_number;
    if (!separator_line.empty() && !findings.separator_with_text)
      findings.separator_with_text = line_number + 2;
    line_number += 3;
  }
  return findings;
}
