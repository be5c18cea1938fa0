// A console on Windows: a handle GetConsoleMode accepts, whose input buffer
// FlushConsoleInputBuffer empties.
#include <windows.h>

#include <cstdio>

#include "standard_stream_handle-win32.h"
#include "terminal.h"

namespace {

bool is_a_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

bool standard_output_is_a_terminal() {
  return is_a_console(handle_of_descriptor(_fileno(stdout)));
}

void discard_what_was_typed_ahead() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (is_a_console(input)) FlushConsoleInputBuffer(input);
}
