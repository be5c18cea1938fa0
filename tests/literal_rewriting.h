// The rewriting rule exactly as worded, with no cleverness: search from the start of the
// line, splice the line in place, again and again. Slow on long lines by design; the fast
// rewriting is checked against it.
#ifndef REPLACE_BY_LIST_TESTS_LITERAL_REWRITING_H_
#define REPLACE_BY_LIST_TESTS_LITERAL_REWRITING_H_

#include <string>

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

#endif  // REPLACE_BY_LIST_TESTS_LITERAL_REWRITING_H_
