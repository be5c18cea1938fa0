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

  std::optional<working_file_failure> text_begins(std::string_view first_bytes) override {
    return diagnostics_.text_begins(first_bytes);
  }
  std::optional<working_file_failure> list_taken(const replacement_list& list) override {
    return diagnostics_.list_taken(list);
  }
  // Lines passed on unchanged are told one by one, as read and as rewritten (the default),
  // so that a test sees every line.
  void line_read(std::size_t line_number, std::string_view line) override {
    diagnostics_.line_read(line_number, line);
  }
  std::span<pair_tally> tallies_by_pair() override { return diagnostics_.tallies_by_pair(); }
  void line_rewritten(const line_rewriting& rewriting) override {
    diagnostics_.line_rewritten(rewriting);
  }
  void pass_ended(const replacement_list& list, const pass_ending& ending) override {
    diagnostics_.pass_ended(list, ending);
  }

 private:
  pass_diagnostics diagnostics_;
};

#endif  // REPLACE_BY_LIST_WATCHING_AS_THE_PROGRAM_DOES_H_
