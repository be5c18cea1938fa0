// The width of what is not a console. A console's own is seen where the tests have one: the
// dialogue in Wine's console (tests/terminal_dialogue_test.sh) is broken at its width.
#include "console_width-win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "console_width.h"

TEST(console_width_win32, is_none_for_a_file_a_pipe_or_no_handle) {
  std::FILE* const file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(columns_to_wrap_at(file), 0u);
  std::fclose(file);

  HANDLE reading = nullptr, writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
  EXPECT_EQ(columns_to_wrap_in(writing), 0u);
  CloseHandle(reading);
  CloseHandle(writing);

  EXPECT_EQ(columns_to_wrap_in(nullptr), 0u);
  EXPECT_EQ(columns_to_wrap_in(INVALID_HANDLE_VALUE), 0u);
}
