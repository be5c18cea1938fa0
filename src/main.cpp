// replace-by-list: rewrites input.txt into output.txt by the replacement pairs of list.txt,
// after explaining the three files to the user.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "console_code_page.h"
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

// Memory kept from the start for the program's last words, given back when an allocation
// first fails: the exception that tells of it and the message then have room, whatever ran out.
constexpr std::size_t memory_kept_for_the_last_words = std::size_t{64} << 10;
std::atomic<void*> memory_kept{nullptr};

// What operator new calls when it finds no memory: the memory kept goes back, and the
// allocation fails as it would have without it (it is not tried again, so that the failure is
// told rather than lost in what was kept for telling it).
void give_back_the_memory_kept() {
  std::set_new_handler(nullptr);
  std::free(memory_kept.exchange(nullptr));
  throw std::bad_alloc();
}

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
      {files.input.file, input_txt}, {files.output.file, output_txt}, list,
      output_line_ends_of_this_platform(), diagnostics,
      [&](std::uint64_t done, std::uint64_t in_all) {
        progress.update(done, in_all, progress_line::clock::now());
      },
      pass_stop{[&] { return interruption.requested(); }, &interruption.wake_up()});
  list.tell_waits_to(nullptr);
  progress.clear();
  // A stop asked for after the last look, as the pass ended, still ends the program: on POSIX
  // the handlers go first, so that one that comes as they go is noted before the look below,
  // and one that comes after them ends the program at once (on Windows the handler of a late
  // event holds it until `interruption` ends, and then lets the system end the program).
  interruption.stop_catching();
  if (report.interrupted || interruption.requested()) {
    if (in_a_terminal) tell_that_the_pass_was_interrupted(report);
    // The program ends here at once, without the title's own end.
    title.give_back();
    interruption.end_the_program_as_requested();
  }
  return failure;
}

// The run from the first message on. Memory that runs out outside the pass (which tells its
// own at the line it was at) is thrown to main, as the failure that `if_memory_runs_out` holds
// for the step the run is at.
int run_the_dialogue(working_files& files, working_file_failure& if_memory_runs_out) {
  const program_title_in_the_console title;
  // The saves of list.txt are watched from now on, so that the first look knows of one the
  // user made just before pressing ENTER.
  if_memory_runs_out.file_name = list_txt;
  current_replacement_list list(list_txt);
  if_memory_runs_out.file_name = input_txt;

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
  if (!failure) {
    if_memory_runs_out.operation = working_file_operation::rewrite_line;
    if_memory_runs_out.line_number = 1;
    failure = run_the_pass(files, list, report, in_a_terminal, title);
  }
  failure = close_output_txt(files, failure);
  if (failure) {
    // Told again, should its words find no memory the first time.
    if_memory_runs_out = *failure;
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

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = answer_the_arguments(argc, argv)) return *answered;
  open_the_null_device_on_closed_standard_streams();
  let_failed_writes_fail_instead_of_ending_the_program();
  // Taken before the first message and held until the program ends, whatever ends the run.
  working_files files = prepare_working_files();
  memory_kept = std::malloc(memory_kept_for_the_last_words);
  if (memory_kept == nullptr) {
    // No memory for anything, a thrown exception included: words held ready.
    write_to_console(stderr, no_memory_to_start_with());
    std::fflush(stderr);
    wait_for_enter();
    return 1;
  }
  std::set_new_handler(give_back_the_memory_kept);
  working_file_failure if_memory_runs_out{input_txt, working_file_operation::open_for_reading,
                                          failure_cause::out_of_memory};
  try {
    return run_the_dialogue(files, if_memory_runs_out);
  } catch (const std::bad_alloc&) {
    // All that the run held but the working files is given back by now: the words have room.
    report_working_file_failure(if_memory_runs_out);
    discard_what_was_typed_ahead();
    wait_for_enter();
    return 1;
  }
}
