// Takes the program to test from the command line, the Linux program or, with a Wine folder,
// the Windows one, and runs the end-to-end tests against it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

// What only one of the two programs does is tested in a suite named for it
// (end_to_end_linux_only, end_to_end_windows_only): against the other program that suite is
// left out of the run, as if it were not there, rather than reported as skipped.
void leave_out_the_suite_of_the_other_program() {
  const std::string other_suite =
      testing_a_windows_program() ? "end_to_end_linux_only.*" : "end_to_end_windows_only.*";
  std::string filter = GTEST_FLAG_GET(filter);
  filter += filter.find('-') == std::string::npos ? "-" : ":";
  GTEST_FLAG_SET(filter, filter + other_suite);
}

// Sorts the failed tests into those that failed while Wine itself failed as a run of the
// program ended (its status then is Wine's, not the program's) and the rest.
class failures_by_cause : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    wine_failures_before_ = runs_that_wine_failed_at_their_end();
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (!test.result()->Failed()) return;
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    if (runs_that_wine_failed_at_their_end() > wine_failures_before_)
      failed_as_wine_failed_.push_back(name);
    else
      failed_otherwise_.push_back(name);
  }

  const std::vector<std::string>& failed_as_wine_failed() const { return failed_as_wine_failed_; }
  bool failed_otherwise() const { return !failed_otherwise_.empty(); }

 private:
  int wine_failures_before_ = 0;
  std::vector<std::string> failed_as_wine_failed_;
  std::vector<std::string> failed_otherwise_;
};

// Runs the tests that failed only because Wine failed at a run's end once more, in a process of
// their own, with the same arguments: such a failure says nothing of the program, and it comes
// seldom enough (once in about a thousand runs) that a second one in the same tests would be a
// fault of its own. Returns only when it cannot start them.
[[noreturn]] void run_once_more(std::vector<std::string> arguments,
                                const std::vector<std::string>& tests) {
  std::string filter = "--gtest_filter=";
  for (const std::string& test : tests) filter += test + ":";
  filter.pop_back();
  std::fprintf(stderr,
               "\nWine itself failed as a run of the program ended (glibc's loader stopped its "
               "process with status 127); the program's own status was lost. Running %s once "
               "more.\n\n",
               filter.c_str() + 15);
  arguments.push_back(filter);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  setenv("REPLACE_BY_LIST_TESTS_RUN_ONCE_MORE", "1", 1);
  std::fflush(nullptr);
  execv("/proc/self/exe", pointers.data());
  std::perror("the tests could not be run once more");
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  std::string wine_folder;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--wine=", 0) == 0)
      wine_folder = argument.substr(7);
    else
      program = argument;
  }
  if (program.empty()) {
    std::fprintf(stderr, "usage: %s [gtest options] [--wine=PREFIXES_FOLDER] PROGRAM\n", argv[0]);
    return 2;
  }
  // The program starts in a folder of its own, so a relative path would no longer lead to it.
  set_program_under_test(std::filesystem::absolute(program).string(), wine_folder);
  leave_out_the_suite_of_the_other_program();
  auto* failures = new failures_by_cause;  // the listeners' list owns it
  ::testing::UnitTest::GetInstance()->listeners().Append(failures);
  const int status = RUN_ALL_TESTS();
  if (status != 0 && !failures->failed_otherwise() && !failures->failed_as_wine_failed().empty() &&
      std::getenv("REPLACE_BY_LIST_TESTS_RUN_ONCE_MORE") == nullptr)
    run_once_more(arguments, failures->failed_as_wine_failed());
  return status;
}
