/*
 * Turns the kernel's control-group texts into a processor count, working on strings alone. The
 * group path found in the first text leads to the cpu.max files of that group and its ancestors,
 * and the text of such a file is then read as a quota over a period. Text that does not parse
 * gives none.
 */
#include "processors.h"

#include <charconv>
#include <cstdint>

namespace {

// The whole text must be one unsigned number: "max", "-1", "100000 x" and a number past 64 bits
// all give none.
std::optional<std::uint64_t> number_in(std::string_view text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::optional<std::string> unified_control_group_in(std::string_view proc_self_cgroup) {
  constexpr std::string_view unified = "0::";
  while (!proc_self_cgroup.empty()) {
    const std::size_t line_feed = proc_self_cgroup.find('\n');
    const std::string_view line = proc_self_cgroup.substr(0, line_feed);
    if (line.starts_with(unified) && line.size() > unified.size() && line[unified.size()] == '/')
      return std::string(line.substr(unified.size()));
    if (line_feed == std::string_view::npos) break;
    proc_self_cgroup.remove_prefix(line_feed + 1);
  }
  return std::nullopt;
}

std::vector<std::string> cpu_max_files_of(std::string_view group, std::string_view mount) {
  std::vector<std::string> files;
  for (;;) {
    while (group.ends_with('/')) group.remove_suffix(1);
    files.push_back(std::string(mount) + std::string(group) + "/cpu.max");
    if (group.empty()) return files;
    // Keeps the slash for the next round to strip: "/docker/abc" becomes "/docker/", then "/",
    // then the empty root that ends the loop. Without a slash, npos + 1 is 0, which ends it too.
    group = group.substr(0, group.rfind('/') + 1);
  }
}

std::optional<std::size_t> processors_a_cpu_max_allows(std::string_view cpu_max) {
  while (cpu_max.ends_with('\n')) cpu_max.remove_suffix(1);
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> quota = number_in(cpu_max.substr(0, space));
  const std::optional<std::uint64_t> period = number_in(cpu_max.substr(space + 1));
  if (!quota || !period || *period == 0) return std::nullopt;
  const std::uint64_t whole = *quota / *period;
  return whole > 1 ? static_cast<std::size_t>(whole) : 1;
}
