/*
 * Checks the three text readers on fixed strings, so the outcome does not depend on the control
 * groups of the machine that runs them. Each test walks a table of inputs and expected results,
 * and a failing row prints its input.
 */
#include "processors.h"

#include <gtest/gtest.h>

// Covers texts with and without a line end, and the rounding: 199999 over 100000 gives 1, while
// 1000 over 100000 gives 0, raised to 1. The last row gives none because everything after the
// first space must be the period.
TEST(processors, whole_processors_of_a_cpu_max) {
  const struct {
    const char* cpu_max;
    std::optional<std::size_t> processors;
  } rows[] = {
      {"max 100000\n", std::nullopt},
      {"max\n", std::nullopt},
      {"200000 100000\n", 2},
      {"400000 100000", 4},
      // Below two processors, the second thread would only wait for its share.
      {"199999 100000\n", 1},
      {"150000 100000\n", 1},
      {"50000 100000\n", 1},
      {"1000 100000\n", 1},
      {"300000 150000\n", 2},
      {"", std::nullopt},
      {"100000 0\n", std::nullopt},
      {"-1 100000\n", std::nullopt},
      {"100000\n", std::nullopt},
      {"100000 100000 x\n", std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(processors_a_cpu_max_allows(row.cpu_max), row.processors) << row.cpu_max;
}

// The "0::" line counts wherever it stands, here also after two others. The last row has no line
// feed, so the rest of the text must pass as a line.
TEST(processors, the_group_of_the_process_in_the_unified_hierarchy) {
  const struct {
    const char* proc_self_cgroup;
    std::optional<std::string> group;
  } rows[] = {
      {"0::/user.slice/user-1000.slice/session-2.scope\n",
       "/user.slice/user-1000.slice/session-2.scope"},
      {"0::/\n", "/"},
      // A hybrid system: the controllers' own hierarchies beside the unified one.
      {"12:cpu,cpuacct:/docker/abc\n1:name=systemd:/docker/abc\n0::/docker/abc\n", "/docker/abc"},
      {"12:cpu,cpuacct:/docker/abc\n1:name=systemd:/docker/abc\n", std::nullopt},
      {"", std::nullopt},
      {"0::/system.slice/app.service", "/system.slice/app.service"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(unified_control_group_in(row.proc_self_cgroup), row.group) << row.proc_self_cgroup;
}

// The order is compared too, from the group itself up to the root. The slash that ends "/a/b/c/"
// must not add a file.
TEST(processors, the_cpu_max_files_of_a_group_and_its_ancestors) {
  const struct {
    const char* group;
    std::vector<std::string> files;
  } rows[] = {
      {"/", {"/sys/fs/cgroup/cpu.max"}},
      {"/docker/abc",
       {"/sys/fs/cgroup/docker/abc/cpu.max", "/sys/fs/cgroup/docker/cpu.max",
        "/sys/fs/cgroup/cpu.max"}},
      {"/a/b/c/",
       {"/sys/fs/cgroup/a/b/c/cpu.max", "/sys/fs/cgroup/a/b/cpu.max", "/sys/fs/cgroup/a/cpu.max",
        "/sys/fs/cgroup/cpu.max"}},
  };
  for (const auto& row : rows) EXPECT_EQ(cpu_max_files_of(row.group), row.files) << row.group;
}
