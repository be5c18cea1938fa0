// What the tests that run a child under an address-space limit (RLIMIT_AS) share: whether the
// build can have one, and the address space the process holds before it sets the limit.
#ifndef REPLACE_BY_LIST_TESTS_ADDRESS_SPACE_LIMIT_H_
#define REPLACE_BY_LIST_TESTS_ADDRESS_SPACE_LIMIT_H_

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>

// An address-space limit cannot stand beside AddressSanitizer, which reserves terabytes of it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REPLACE_BY_LIST_ADDRESS_SPACE_UNLIMITED 1
#endif  // __has_feature(address_sanitizer)
#endif  // defined(__has_feature)
#ifdef __SANITIZE_ADDRESS__
#define REPLACE_BY_LIST_ADDRESS_SPACE_UNLIMITED 1
#endif  // __SANITIZE_ADDRESS__

// The address space this process holds, from /proc; none where there is no /proc.
inline std::optional<std::uint64_t> address_space_held() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(statm >> pages)) return std::nullopt;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

#endif  // REPLACE_BY_LIST_TESTS_ADDRESS_SPACE_LIMIT_H_
