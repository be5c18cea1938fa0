// The program's own watcher of the pass, for tests that also look at what the pass tells it:
// every call goes on to a pass_diagnostics filling the report, and a test overrides the calls
// it looks at, passing them on too.
#ifndef REPLACE_BY_LIST_WATCHING_AS_THE_PROGRAM_DOES_H_
#define REPLACE_BY_LIST_WATCHING_AS_THE_PROGRAM_DOES_H_

#include "pass_diagnostics.h"
#include "pass_watcher.h"

class watching_as_the_program_does : public pass_watcher {
 public:
  explicit watching_as_the_program_does(pass_report& report) : diagnostics_(report) {}

  std::optional<working_file_failure> text_begins(std::string_view first_bytes,
                                                  const char* text_name) override {
    return diagnostics_.text_begins(first_bytes, text_name);
  }
  std::optional<working_file_failure> list_taken(const replacement_list& list,
                                                 const char* list_name) override {
    return diagnostics_.list_taken(list, list_name);
  }
  bool looks_at_lines_read() const override { return diagnostics_.looks_at_lines_read(); }
  void lines_read(std::size_t first_line_number, std::string_view lines) override {
    diagnostics_.lines_read(first_line_number, lines);
  }
  void part_rewritten(const ::part_rewritten& part) override { diagnostics_.part_rewritten(part); }
  void output_written(std::string_view lines) noexcept override {
    diagnostics_.output_written(lines);
  }
  void pass_ended(const replacement_list& list, const pass_ending& ending) override {
    diagnostics_.pass_ended(list, ending);
  }

 private:
  pass_diagnostics diagnostics_;
};

#endif  // REPLACE_BY_LIST_WATCHING_AS_THE_PROGRAM_DOES_H_
