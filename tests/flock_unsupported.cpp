// Preloaded into the program by the end-to-end tests: flock fails as it does on a file
// system that cannot lock (NFS without its lock service, some FUSE and SMB mounts), with
// the error number that FLOCK_FAILS_WITH names.
#include <cerrno>
#include <cstdlib>

extern "C" int flock(int, int) {
  const char* number = std::getenv("FLOCK_FAILS_WITH");
  errno = number != nullptr ? std::atoi(number) : ENOLCK;
  return -1;
}
