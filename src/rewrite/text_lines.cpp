/*
 * Splits text into lines as views into the caller's bytes, copying nothing; take_line finds the
 * line feed and cut_line_end then drops at most one carriage return.
 */
#include "text_lines.h"

line_end cut_line_end(std::string_view line, bool ended_by_line_feed, std::size_t& length) {
  length = line.size();
  if (length == 0 || line.back() != '\r')
    return ended_by_line_feed ? line_end::line_feed : line_end::none;
  // Only one goes: "a\r\r" before a line feed gives length 2.
  --length;
  return ended_by_line_feed ? line_end::carriage_return_line_feed : line_end::none;
}

bool take_line(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t line_feed = text.find('\n');
  const bool ended_by_line_feed = line_feed != std::string_view::npos;
  line = ended_by_line_feed ? text.substr(0, line_feed) : text;
  // The line feed goes too, so "a\n" yields one line, with no empty one after it.
  text.remove_prefix(ended_by_line_feed ? line_feed + 1 : text.size());
  std::size_t length;
  cut_line_end(line, ended_by_line_feed, length);
  line = line.substr(0, length);
  return true;
}

std::string_view without_utf8_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (text.substr(0, mark.size()) == mark) text.remove_prefix(mark.size());
  return text;
}
