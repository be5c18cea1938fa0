// replace-by-list: rewrites input.txt into output.txt by the replacement pairs of list.txt,
// after explaining the three files to the user.
#include "console_dialogue.h"
#include "console_messages.h"
#include "console_title.h"
#include "current_replacement_list.h"
#include "file_system.h"
#include "held_file_line.h"
#include "pass_diagnostics.h"
#include "pass_interruption.h"
#include "program_arguments.h"
#include "progress_line.h"
#include "replacement_pass.h"
#include "started_from_an_archive.h"
#include "terminal.h"
#include "working_files.h"

namespace {

// The pass, with its progress in a terminal. A signal or a console event during it ends the
// program once what was rewritten is in output.txt, saying so in a terminal.
std::optional<working_file_failure> run_the_pass(working_files& files,
                                                 current_replacement_list& list,
                                                 pass_report& report, bool in_a_terminal,
                                                 const program_title_in_the_console& title) {
  progress_line progress(in_a_terminal, progress_line::clock::now(),
                         {show_progress, clear_progress});
  // A wait for list.txt held by another program takes the progress line's row while it lasts.
  held_file_line waits(in_a_terminal, {[&](const char* file_name) {
                                         progress.clear();
                                         return show_wait_for_a_held_file(file_name);
                                       },
                                       clear_wait_for_a_held_file, end_wait_for_a_held_file});
  list.tell_waits_to(&waits);
  pass_interruption interruption;
  pass_diagnostics diagnostics(report);
  const std::optional<working_file_failure> failure = run_replacement_pass(
      files.input.file, files.output.file, list, output_line_ends_of_this_platform(), diagnostics,
      [&](std::uint64_t done, std::uint64_t in_all) {
        progress.update(done, in_all, progress_line::clock::now());
      },
      pass_stop{[&] { return interruption.requested(); }, &interruption.wake_up()});
  list.tell_waits_to(nullptr);
  progress.clear();
  // A stop asked for after the last look, as the pass ended, still ends the program.
  if (report.interrupted || interruption.requested()) {
    if (in_a_terminal) tell_that_the_pass_was_interrupted(report);
    // The program ends here at once, without the title's own end.
    title.give_back();
    interruption.end_the_program_as_requested();
  }
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = answer_the_arguments(argc, argv)) return *answered;
  open_the_null_device_on_closed_standard_streams();
  let_failed_writes_fail_instead_of_ending_the_program();
  const program_title_in_the_console title;
  working_files files = prepare_working_files();
  // The saves of list.txt are watched from now on, so that the first look knows of one the
  // user made just before pressing ENTER.
  current_replacement_list list(list_txt);

  warn_when_started_from_inside_an_archive();
  for (const std::string_view message : instruction_messages) oem(message);
  wait_for_enter();

  // What is said beyond the dialogue in a terminal only: redirected, it stays the dialogue.
  const bool in_a_terminal = standard_output_is_a_terminal();
  held_file_line waits(in_a_terminal, {show_wait_for_a_held_file, clear_wait_for_a_held_file,
                                       end_wait_for_a_held_file});
  std::optional<working_file_failure> failure = open_working_files(files, &waits);
  pass_report report;
  report.files_held_for_a_while = std::move(files.held_for_a_while);
  report.input_created = files.input_created;
  report.list_created = files.list_created;
  if (!failure) failure = run_the_pass(files, list, report, in_a_terminal, title);
  failure = close_output_txt(files, failure);
  if (failure) {
    report_working_file_failure(*failure);
  } else {
    tell_what_the_user_should_know(report);
    if (in_a_terminal) show_summary(report);
    oem(completion_message);
  }
  discard_what_was_typed_ahead();
  wait_for_enter();
  return failure ? 1 : 0;
}
