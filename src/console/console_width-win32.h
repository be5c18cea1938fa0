// The width of a console on Windows, by the handle written to.
#ifndef REPLACE_BY_LIST_CONSOLE_WIDTH_WIN32_H_
#define REPLACE_BY_LIST_CONSOLE_WIDTH_WIN32_H_

#include <windows.h>

#include <cstddef>

// What columns_to_wrap_at says of the stream behind `handle`: one less than the width of the
// console's screen buffer, 0 when it is no console.
std::size_t columns_to_wrap_in(HANDLE handle);

#endif  // REPLACE_BY_LIST_CONSOLE_WIDTH_WIN32_H_
