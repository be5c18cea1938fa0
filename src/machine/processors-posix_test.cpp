// The processors a process may run on, counted in a child pinned to some of them as taskset
// or a container's cpuset would pin the program.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "processors.h"

#ifdef CPU_COUNT
TEST(processors_posix, counts_only_the_processors_the_process_may_run_on) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> processors;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor)
    if (CPU_ISSET(processor, &allowed)) processors.push_back(processor);
  for (const std::size_t pinned_to : {std::size_t{1}, std::size_t{2}, std::size_t{8}}) {
    SCOPED_TRACE("pinned to " + std::to_string(pinned_to));
    // After the pinning to one, which every machine allows.
    if (processors.size() < pinned_to) GTEST_SKIP() << "this process may run on one processor only";
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (std::size_t i = 0; i < pinned_to; ++i) CPU_SET(processors[i], &pinned);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (sched_setaffinity(0, sizeof pinned, &pinned) != 0) _exit(255);
      _exit(static_cast<int>(processors_for_this_process()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 255) << "the child could not be pinned";
    EXPECT_EQ(static_cast<std::size_t>(WEXITSTATUS(status)), pinned_to);
  }
}
#endif  // CPU_COUNT
