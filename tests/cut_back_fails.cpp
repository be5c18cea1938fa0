// Preloaded into the program by the end-to-end tests: a file can be emptied but not cut back
// to a length above zero, as where a file system or a driver refuses it, with EIO.
#include <sys/types.h>

#include <cerrno>

extern "C" int ftruncate(int, off_t length) {
  if (length == 0) return 0;
  errno = EIO;
  return -1;
}

extern "C" int ftruncate64(int descriptor, off_t length) {
  return ftruncate(descriptor, length);
}
