// The rewriting rule exactly as worded, with no cleverness: search from the start of the
// line, splice the line in place, again and again. Slow on long lines by design; the fast
// rewriting is checked against it.
#ifndef REPLACE_BY_LIST_TESTS_LITERAL_REWRITING_H_
#define REPLACE_BY_LIST_TESTS_LITERAL_REWRITING_H_

#include <string>
#include <utility>
#include <vector>

#include "replacement_pair.h"

inline std::string literally_each_occurrence_once(const std::string& line,
                                                  const std::string& search,
                                                  const std::string& replacement) {
  std::string result;
  std::size_t position = 0;
  for (std::size_t found; (found = line.find(search, position)) != std::string::npos;
       position = found + search.size())
    result += line.substr(position, found - position) + replacement;
  return result + line.substr(position);
}

inline std::string literally_rewritten(std::string line, const std::string& search,
                                       const std::string& replacement) {
  if (search.empty()) return line;
  if (replacement.find(search) != std::string::npos)
    return literally_each_occurrence_once(line, search, replacement);
  const std::string as_found = line;
  const std::size_t bound =
      repeated_rewriting_work_bound(line.size(), search.size(), replacement.size());
  std::size_t spent = 0;
  for (std::size_t found; (found = line.find(search)) != std::string::npos;) {
    spent += search.size() + replacement.size();
    if (spent > bound) return literally_each_occurrence_once(as_found, search, replacement);
    line.replace(found, search.size(), replacement);
  }
  return line;
}

using literal_pairs = std::vector<std::pair<std::string, std::string>>;

// The list format as worded: lines split at line feeds, a CR before the line feed (or at the
// end of the file) dropped, a UTF-8 byte-order mark at the start skipped, and a pair for each
// triple of lines that is there whole.
inline literal_pairs literally_parsed_list(std::string bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  literal_pairs pairs;
  for (std::size_t i = 0; i + 2 < lines.size(); i += 3) pairs.emplace_back(lines[i], lines[i + 1]);
  return pairs;
}

// Every pair of the list, in order, each by the literal rule.
inline std::string literally_rewritten_by_list(std::string line, const literal_pairs& pairs) {
  for (const auto& [search, replacement] : pairs)
    line = literally_rewritten(line, search, replacement);
  return line;
}

#endif  // REPLACE_BY_LIST_TESTS_LITERAL_REWRITING_H_
