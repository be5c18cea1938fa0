// Takes the program to test from the command line, the Linux program or, with a Wine folder,
// the Windows one, and runs the end-to-end tests against it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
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
  return RUN_ALL_TESTS();
}
