// The width of the console's screen buffer, which is where a row breaks (the window may be
// narrower and scroll across it).
#include "console_width-win32.h"

#include "console_width.h"
#include "standard_stream_handle-win32.h"

std::size_t columns_to_wrap_in(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !GetConsoleScreenBufferInfo(handle, &buffer) || buffer.dwSize.X < 2)
    return 0;
  return static_cast<std::size_t>(buffer.dwSize.X) - 1;
}

std::size_t columns_to_wrap_at(std::FILE* stream) {
  return columns_to_wrap_in(handle_of_descriptor(_fileno(stream)));
}
