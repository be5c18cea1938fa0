// The Windows handle behind a C runtime descriptor, as the console output and the start of
// the program both need to know it.
#ifndef REPLACE_BY_LIST_STANDARD_STREAM_HANDLE_WIN32_H_
#define REPLACE_BY_LIST_STANDARD_STREAM_HANDLE_WIN32_H_

#include <io.h>
#include <windows.h>

#include <cstdint>

// Null when the descriptor has no handle: a standard stream the program was started without
// is -1 under msvcrt and -2 under UCRT, a stream without a descriptor has a negative one, and
// no handle is ever null.
inline HANDLE handle_of_descriptor(int descriptor) {
  if (descriptor < 0) return nullptr;
  const std::intptr_t handle = _get_osfhandle(descriptor);
  if (handle <= 0) return nullptr;
  return reinterpret_cast<HANDLE>(handle);
}

#endif  // REPLACE_BY_LIST_STANDARD_STREAM_HANDLE_WIN32_H_
