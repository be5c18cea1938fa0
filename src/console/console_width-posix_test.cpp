// The width as a terminal gives it: a pseudo-terminal whose size the test sets, and a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console_width.h"

namespace {

// The terminal end of a pseudo-terminal, as a stream the program could write its messages to.
struct pseudo_terminal_stream {
  int keyboard = posix_openpt(O_RDWR | O_NOCTTY);
  std::FILE* terminal = nullptr;

  pseudo_terminal_stream() {
    if (keyboard < 0 || grantpt(keyboard) != 0 || unlockpt(keyboard) != 0) return;
    const int descriptor = open(ptsname(keyboard), O_RDWR | O_NOCTTY);
    if (descriptor >= 0) terminal = fdopen(descriptor, "w");
  }
  ~pseudo_terminal_stream() {
    if (terminal != nullptr) std::fclose(terminal);
    if (keyboard >= 0) close(keyboard);
  }
  pseudo_terminal_stream(const pseudo_terminal_stream&) = delete;
  pseudo_terminal_stream& operator=(const pseudo_terminal_stream&) = delete;

  // As a terminal window does when it opens or is resized.
  void set_size(unsigned short columns, unsigned short rows) {
    const winsize size{rows, columns, 0, 0};
    ASSERT_EQ(ioctl(keyboard, TIOCSWINSZ, &size), 0);
  }
};

}  // namespace

TEST(console_width_posix, is_the_terminals_width_and_none_for_a_pipe) {
  pseudo_terminal_stream terminal;
  ASSERT_NE(terminal.terminal, nullptr);
  terminal.set_size(80, 25);
  EXPECT_EQ(columns_to_wrap_at(terminal.terminal), 80u);
  terminal.set_size(132, 43);
  EXPECT_EQ(columns_to_wrap_at(terminal.terminal), 132u) << "a window resized since";
  terminal.set_size(0, 0);
  EXPECT_EQ(columns_to_wrap_at(terminal.terminal), 0u) << "a terminal that gives no size";

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* const piped = fdopen(ends[1], "w");
  ASSERT_NE(piped, nullptr);
  EXPECT_EQ(columns_to_wrap_at(piped), 0u);
  std::fclose(piped);
  close(ends[0]);

  std::FILE* const file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(columns_to_wrap_at(file), 0u);
  std::fclose(file);
}
