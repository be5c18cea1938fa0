// Every call the program makes, failed in turn. A library preloaded into the program
// (failing_calls.cpp) fails the Nth open, pipe, read, write, close, stat, truncation, fcntl or
// flock, watch of the list's folder, thread creation, allocation or iconv_open with an error
// that call can give, for every N up to as many calls of the kind as a clean run makes; and the
// address space is limited in small steps, from what the program's code takes to what a clean run
// takes at most. Both on a small text and on one read in blocks and rewritten on two threads.
// Every run must end as the program promises: exit status 0 with the whole result and the
// whole dialogue, or exit status 1 with the program's own message in Russian naming the file,
// and output.txt either the last result or whole lines of the new one; input.txt and list.txt
// as they were; never a signal, an abort or a hang. An interrupted call (EINTR), a watch, a
// thread or a conversion that cannot be had is no failure at all: the run must succeed.
// Against the Linux program only: the calls are those of Linux, and a preloaded library does
// not reach into a Windows program under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console_text.h"
#include "program_run.h"
#include "temporary_folder.h"

namespace {

const std::string earlier_result = "the result of an earlier run\n";

struct sweep_text {
  const char* what;
  std::string input;
  std::string list;
  std::string output;
};

std::string with_cats_made_dogs(std::string text) {
  for (std::size_t at; (at = text.find("кот")) != std::string::npos;)
    text.replace(at, std::string("кот").size(), "пёс");
  return text;
}

sweep_text small_text() {
  const std::string input = "кот один\nкот два\n";
  return {"a small text", input, "кот\nпёс\n\n", with_cats_made_dogs(input)};
}

// Larger than the first block (256 KiB), which holds more than the 128 KiB of whole lines that
// two threads share where the machine has two processors; a third of its lines changed.
sweep_text text_in_blocks_on_two_threads() {
  std::string input;
  for (int line = 0; input.size() < 600 * 1024; ++line)
    input += line % 3 == 0 ? "кот номер " + std::to_string(line) + "\n"
                           : "строка " + std::to_string(line) + " без него\n";
  return {"a text in blocks, on two threads", input, "кот\nпёс\n\n", with_cats_made_dogs(input)};
}

std::string shown(const std::string& text) {
  return "\"" + (text.size() > 300 ? text.substr(0, 300) + "..." : text) + "\"";
}

// The program's own message for a failure: what failed, on which working file, why in
// words (never by the system's number, which no error given here needs), what to do, and that
// ENTER closes the program.
bool names_a_working_file_in_words(const std::string& standard_error) {
  const std::string begins = "\n\nОшибка: не удалось ";
  const std::string ends = ".\nНажмите ENTER, чтобы закрыть программу.";
  if (standard_error.rfind(begins, 0) != 0 || standard_error.size() < ends.size() ||
      standard_error.compare(standard_error.size() - ends.size(), ends.size(), ends) != 0)
    return false;
  if (standard_error.find("системная ошибка номер") != std::string::npos) return false;
  for (const char* file : {"\"input.txt\"", "\"list.txt\"", "\"output.txt\""})
    if (standard_error.find(file) != std::string::npos) return true;
  return false;
}

struct one_run {
  // The kind of call failed, or what else was done to the run, then how.
  std::string kind;
  std::string what;
  // Beside the locale.
  std::vector<std::string> environment;
  unsigned long long address_space_limit = 0;
  // An interruption, or a failure the program does without: no failure to tell.
  bool must_succeed = false;
  // Below what the code and the libraries take as main begins: the loader may fail to start
  // the program, which then never runs, and ends with status 127.
  bool loader_may_fail = false;
};

// Runs the program on `text` in a folder of its own; empty when the run ended as the program
// promises, otherwise what was wrong with it.
std::string what_went_wrong(const sweep_text& text, const one_run& run) {
  temporary_folder folder;
  folder.write("input.txt", text.input);
  folder.write("list.txt", text.list);
  folder.write("output.txt", earlier_result);
  program_options options;
  options.environment.insert(options.environment.end(), run.environment.begin(),
                             run.environment.end());
  options.address_space_limit = run.address_space_limit;
  options.killed_after_seconds = 120;
  const program_result result = run_program(folder.path(), options);
  const std::string output = folder.read("output.txt");
  std::string wrong;
  const auto note = [&](const std::string& what) { wrong += (wrong.empty() ? "" : "; ") + what; };
  if (result.hung)
    note("hung, and was killed after two minutes");
  else if (result.terminating_signal != 0)
    note("ended by signal " + std::to_string(result.terminating_signal));
  if (folder.read("input.txt") != text.input) note("input.txt changed");
  if (folder.read("list.txt") != text.list) note("list.txt changed");
  if (result.exit_status == 0) {
    if (output != text.output) note("exit status 0, but output.txt is not the result");
    if (result.standard_output != instructions_on_screen + completion_on_screen)
      note("exit status 0, but the dialogue was " + shown(result.standard_output));
    if (!result.standard_error.empty())
      note("exit status 0, but standard error got " + shown(result.standard_error));
  } else if (result.exit_status == 1 && !run.must_succeed) {
    if (!names_a_working_file_in_words(result.standard_error))
      note("exit status 1 with " + shown(result.standard_error));
    if (instructions_on_screen.rfind(result.standard_output, 0) != 0)
      note("the dialogue was " + shown(result.standard_output));
    const bool whole_lines =
        text.output.rfind(output, 0) == 0 && (output.empty() || output.back() == '\n');
    if (output != earlier_result && !whole_lines)
      note("output.txt holds neither the last result nor whole lines of the new one");
  } else if (result.exit_status == 127 && run.loader_may_fail) {
    if (!result.standard_output.empty() || output != earlier_result ||
        result.standard_error.find("Ошибка") != std::string::npos)
      note("exit status 127 with " + shown(result.standard_error));
  } else if (result.exit_status != -1) {
    note("exit status " + std::to_string(result.exit_status) + " with " +
         shown(result.standard_error));
  }
  return wrong.empty() ? wrong : run.kind + " " + run.what + ": " + wrong;
}

// Runs all of `runs` on `text`, a few at a time, and fails the test with each that did not end
// as promised.
void expect_every_run_to_end_as_promised(const sweep_text& text, const std::vector<one_run>& runs) {
  std::atomic<std::size_t> next{0};
  std::mutex taking;
  // By the run's place in `runs`.
  std::map<std::size_t, std::string> wrong;
  const auto run_the_next_ones = [&] {
    for (std::size_t each; (each = next++) < runs.size();) {
      std::string what;
      try {
        what = what_went_wrong(text, runs[each]);
      } catch (const std::exception& failed) {
        what = runs[each].kind + " " + runs[each].what +
               ": the test could not run it: " + failed.what();
      }
      if (what.empty()) continue;
      const std::lock_guard<std::mutex> taken(taking);
      wrong[each] = what;
    }
  };
  const unsigned processors = std::thread::hardware_concurrency();
  std::vector<std::thread> runners;
  for (unsigned runner = 0; runner < std::clamp(processors, 2u, 4u); ++runner)
    runners.emplace_back(run_the_next_ones);
  for (std::thread& runner : runners) runner.join();
  // A few of each kind, in the order of the runs, and how many more.
  constexpr std::size_t most_told_of_a_kind = 5;
  std::map<std::string, std::size_t> told, left_untold;
  for (const auto& [each, what] : wrong) {
    if (told[runs[each].kind]++ < most_told_of_a_kind)
      ADD_FAILURE() << text.what << ", " << what;
    else
      ++left_untold[runs[each].kind];
  }
  for (const auto& [kind, count] : left_untold)
    ADD_FAILURE() << text.what << ": " << count << " more runs of " << kind << " went wrong";
}

// What a clean run with the library preloaded counts: its calls of each kind, and its address
// space as its main began and at most (address_space_at_main, address_space_peak).
std::map<std::string, unsigned long long> a_clean_run_of(const sweep_text& text) {
  temporary_folder folder, counts;
  folder.write("input.txt", text.input);
  folder.write("list.txt", text.list);
  folder.write("output.txt", earlier_result);
  program_options options;
  options.environment = {"LC_ALL=C.UTF-8", "LD_PRELOAD=" FAILING_CALLS_LIBRARY,
                         "FAILING_CALLS_COUNTS=" + counts.path_of("counts")};
  options.killed_after_seconds = 120;
  const program_result result = run_program(folder.path(), options);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(folder.read("output.txt"), text.output);
  std::map<std::string, unsigned long long> counted;
  std::ifstream lines(counts.path_of("counts"));
  std::string name;
  for (unsigned long long count; lines >> name >> count;) counted[name] = count;
  return counted;
}

struct kind_of_call {
  const char* kind;
  std::vector<int> errors;
  // The program does without what such a call gives: a read that waits is then woken by the
  // signal alone, the list's saves are told by comparing readings, the lines rewritten on one
  // thread, the messages converted by the program's own table.
  bool does_without;
};

const kind_of_call kinds_of_calls[] = {
    {"open", {EINTR, EMFILE, EACCES, EIO}, false},
    {"pipe", {EMFILE}, true},
    {"read", {EINTR, EIO}, false},
    {"write", {EINTR, EIO, ENOSPC}, false},
    {"close", {EINTR, EIO}, false},
    {"stat", {EINTR, EIO}, false},
    {"truncate", {EINTR, EIO}, false},
    {"fcntl", {EINTR}, false},
    {"watch", {EMFILE, ENOSPC}, true},
    {"thread", {EAGAIN}, true},
    {"memory", {ENOMEM}, false},
    {"iconv", {EINVAL, EMFILE}, true},
};

// Swept by a test of their own, which a sanitized build skips: AddressSanitizer's allocator
// stands in front of the library's, which then sees no allocation, and UBSan's check of an
// object's type makes a pipe of its own, whose failure it takes for an object of a wrong type.
bool swept_apart(const kind_of_call& kind) {
  return kind.kind == std::string("memory") || kind.kind == std::string("pipe");
}

// The calls of the kinds `chosen` picks, each failed in turn.
template <typename choice>
void sweep_the_calls_of(const sweep_text& text, const choice& chosen) {
  const std::map<std::string, unsigned long long> counted = a_clean_run_of(text);
  std::vector<one_run> runs;
  for (const kind_of_call& kind : kinds_of_calls) {
    if (!chosen(kind)) continue;
    const auto count = counted.find(kind.kind);
    if (count == counted.end()) {
      ADD_FAILURE() << "the clean run counted no " << kind.kind;
      continue;
    }
    for (unsigned long long at = 1; at <= count->second; ++at) {
      for (const int error : kind.errors) {
        // Interrupted again and again, a call would be made again for ever; memory that stays
        // short is the address-space sweep's.
        const bool from_on_too = error != EINTR && kind.kind != std::string("memory");
        for (const bool from_on : {false, true}) {
          if (from_on && !from_on_too) continue;
          one_run run;
          run.kind = kind.kind;
          run.what = "call " + std::to_string(at) + (from_on ? " and every later one" : "") +
                     " failing with errno " + std::to_string(error);
          run.environment = {"LD_PRELOAD=" FAILING_CALLS_LIBRARY,
                             "FAILING_CALLS_KIND=" + std::string(kind.kind),
                             "FAILING_CALLS_AT=" + std::to_string(at),
                             "FAILING_CALLS_ERROR=" + std::to_string(error)};
          if (from_on) run.environment.push_back("FAILING_CALLS_FROM_ON=1");
          run.must_succeed = kind.does_without || error == EINTR;
          runs.push_back(run);
        }
      }
    }
  }
  // Every kind but the second thread's, which a machine of one processor never starts, is
  // made by a clean run: none counted is a library that fails nothing.
  for (const kind_of_call& kind : kinds_of_calls)
    if (chosen(kind) && kind.kind != std::string("thread"))
      EXPECT_GT(counted.count(kind.kind) != 0 ? counted.at(kind.kind) : 0, 0u) << kind.kind;
  expect_every_run_to_end_as_promised(text, runs);
}

// From a little below what the code and the libraries take as main begins, where the loader
// may not even start the program, to what a clean run takes at most.
void sweep_the_address_space_of(const sweep_text& text) {
  const std::map<std::string, unsigned long long> counted = a_clean_run_of(text);
  constexpr unsigned long long step = 64 << 10;
  const unsigned long long at_main = counted.count("address_space_at_main") != 0
                                         ? counted.at("address_space_at_main") / step * step
                                         : 0;
  const unsigned long long peak =
      counted.count("address_space_peak") != 0 ? counted.at("address_space_peak") : 0;
  ASSERT_GT(at_main, 4 * step);
  ASSERT_GT(peak, at_main);
  std::vector<one_run> runs;
  for (unsigned long long limit = at_main - 4 * step; limit <= peak + step; limit += step) {
    one_run run;
    run.kind = "address space";
    run.what = "of " + std::to_string(limit >> 10) + " KiB";
    run.address_space_limit = limit;
    run.loader_may_fail = limit < at_main;
    runs.push_back(run);
  }
  expect_every_run_to_end_as_promised(text, runs);
}

const auto all_but_those_swept_apart = [](const kind_of_call& kind) { return !swept_apart(kind); };

TEST(failing_calls_sweep, every_failed_call_ends_as_promised_on_a_small_text) {
  sweep_the_calls_of(small_text(), all_but_those_swept_apart);
}

TEST(failing_calls_sweep, every_failed_call_ends_as_promised_on_a_text_in_blocks) {
  // Where the program may have two processors, the second thread's creation is among the
  // calls failed.
  sweep_the_calls_of(text_in_blocks_on_two_threads(), all_but_those_swept_apart);
}

TEST(failing_calls_sweep, every_failed_allocation_or_pipe_ends_as_promised) {
#if PROGRAM_UNDER_TEST_IS_SANITIZED
  GTEST_SKIP() << "AddressSanitizer's allocator stands in front of the preloaded library's, and "
                  "UBSan's checks make pipes of their own and take their failure for a fault";
#endif  // PROGRAM_UNDER_TEST_IS_SANITIZED
  for (const sweep_text& text : {small_text(), text_in_blocks_on_two_threads()}) {
    SCOPED_TRACE(text.what);
    sweep_the_calls_of(text, swept_apart);
  }
}

TEST(failing_calls_sweep, every_address_space_limit_ends_as_promised) {
#if PROGRAM_UNDER_TEST_IS_SANITIZED
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit can be swept";
#endif  // PROGRAM_UNDER_TEST_IS_SANITIZED
  for (const sweep_text& text : {small_text(), text_in_blocks_on_two_threads()}) {
    SCOPED_TRACE(text.what);
    sweep_the_address_space_of(text);
  }
}

}  // namespace
