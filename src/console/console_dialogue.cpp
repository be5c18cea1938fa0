#include "console_dialogue.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "console_code_page.h"
#include "console_messages.h"
#include "console_width.h"
#include "wrapped_text.h"

void oem(std::string_view text) {
  write_to_console(stdout, text);
}

void write_added_message(std::FILE* stream, std::string_view windows_1251_text) {
  // Broken before the conversion, while every character is one byte.
  write_to_console(stream, wrapped_text(windows_1251_text, columns_to_wrap_at(stream)));
}

void wait_for_enter() {
  std::fflush(stdout);
  // The whole typed line: what the user typed before ENTER must not answer the next wait. A
  // read that a signal interrupted is not the end of the input: it is made again.
  for (;;) {
    const int typed = std::getchar();
    if (typed == '\n') return;
    if (typed != EOF) continue;
    if (!std::ferror(stdin) || errno != EINTR) return;
    std::clearerr(stdin);
  }
}

void report_working_file_failure(const working_file_failure& failure) {
  std::fflush(stdout);
  write_added_message(stderr, describe_working_file_failure(failure));
  std::fflush(stderr);
}

// What is told after the pass is advice, worded as it is told: what finds no memory for its
// words is left untold, as what the pass's watcher could not work out is (see pass_watcher).
void tell_what_the_user_should_know(const pass_report& report) try {
  const std::string warnings = describe_what_the_user_should_know(report);
  if (warnings.empty()) return;
  std::fflush(stdout);
  write_added_message(stderr, warnings);
  std::fflush(stderr);
} catch (const std::bad_alloc&) {
}

void show_summary(const pass_report& report) try {
  write_added_message(stdout, describe_summary(report) + describe_pairs_never_applied(report) +
                                  describe_list_still_being_written(report) +
                                  describe_files_held_for_a_while(report));
} catch (const std::bad_alloc&) {
}

void tell_that_the_pass_was_interrupted(const pass_report& report) try {
  write_added_message(stdout, describe_interruption(report));
  std::fflush(stdout);
} catch (const std::bad_alloc&) {
}
