// How many processors this process may use, and the quota of processor time that a Linux
// control group (cgroup v2) puts on its processes, read from the texts the kernel shows.
#ifndef REPLACE_BY_LIST_PROCESSORS_H_
#define REPLACE_BY_LIST_PROCESSORS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How many processors this process may run on: those its affinity allows, fewer where a
// quota on its processor time (a control group's on Linux) gives it less than them; 1 when the
// system does not say.
std::size_t processors_for_this_process();

// The process's group in the unified hierarchy, from the text of /proc/self/cgroup (its
// "0::/path" line); none on a system without that hierarchy.
std::optional<std::string> unified_control_group_in(std::string_view proc_self_cgroup);

// The cpu.max files that may limit a group: its own and each of its ancestors', up to the
// hierarchy's root, in the hierarchy mounted at `mount`. A container sees its own group as
// the root.
std::vector<std::string> cpu_max_files_of(std::string_view group,
                                          std::string_view mount = "/sys/fs/cgroup");

// The whole processors a cpu.max text allows ("QUOTA PERIOD", both in microseconds): the
// quota over the period, rounded down, at least 1. None for "max" (no quota) or a text it
// cannot read.
std::optional<std::size_t> processors_a_cpu_max_allows(std::string_view cpu_max);

#endif  // REPLACE_BY_LIST_PROCESSORS_H_
