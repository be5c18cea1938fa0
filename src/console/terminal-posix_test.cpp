// A terminal as a pseudo-terminal the test holds both ends of, put where the program would
// find its own: the test types on one end and reads what the other end gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "terminal.h"

namespace {

// Puts `replacement` on `standard_descriptor` for the object's life, then gives the
// descriptor its own file back.
class standard_descriptor_replaced {
 public:
  standard_descriptor_replaced(int standard_descriptor, int replacement)
      : standard_descriptor_(standard_descriptor), saved_(dup(standard_descriptor)) {
    std::fflush(stdout);
    dup2(replacement, standard_descriptor_);
  }
  ~standard_descriptor_replaced() {
    dup2(saved_, standard_descriptor_);
    close(saved_);
  }
  standard_descriptor_replaced(const standard_descriptor_replaced&) = delete;
  standard_descriptor_replaced& operator=(const standard_descriptor_replaced&) = delete;

 private:
  int standard_descriptor_;
  int saved_;
};

// A pseudo-terminal: what is written to `keyboard` is typed on `terminal`.
struct pseudo_terminal {
  int keyboard = posix_openpt(O_RDWR | O_NOCTTY);
  int terminal = -1;

  pseudo_terminal() {
    if (keyboard < 0 || grantpt(keyboard) != 0 || unlockpt(keyboard) != 0) return;
    terminal = open(ptsname(keyboard), O_RDWR | O_NOCTTY);
  }
  ~pseudo_terminal() {
    if (terminal >= 0) close(terminal);
    if (keyboard >= 0) close(keyboard);
  }
  pseudo_terminal(const pseudo_terminal&) = delete;
  pseudo_terminal& operator=(const pseudo_terminal&) = delete;

  // Types a line and waits until the terminal has it to read, as a line typed during the
  // pass would be there when it ends.
  void type_and_wait_until_it_is_there(const std::string& line) {
    ASSERT_EQ(write(keyboard, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    pollfd readable{terminal, POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, -1), 1);
  }
};

struct pipe_ends {
  int ends[2] = {-1, -1};
  pipe_ends() { EXPECT_EQ(pipe(ends), 0); }
  ~pipe_ends() {
    for (const int end : ends)
      if (end >= 0) close(end);
  }
  pipe_ends(const pipe_ends&) = delete;
  pipe_ends& operator=(const pipe_ends&) = delete;
};

std::string line_read_from(int descriptor) {
  char bytes[64];
  const ssize_t size = read(descriptor, bytes, sizeof bytes);
  return size > 0 ? std::string(bytes, size) : std::string();
}

}  // namespace

TEST(terminal_posix, standard_output_is_a_terminal_only_when_it_is_one) {
  pseudo_terminal terminal;
  ASSERT_GE(terminal.terminal, 0);
  pipe_ends pipe;
  bool on_the_terminal = false, on_a_pipe = true;
  {
    const standard_descriptor_replaced output(STDOUT_FILENO, terminal.terminal);
    on_the_terminal = standard_output_is_a_terminal();
  }
  {
    const standard_descriptor_replaced output(STDOUT_FILENO, pipe.ends[1]);
    on_a_pipe = standard_output_is_a_terminal();
  }
  EXPECT_TRUE(on_the_terminal);
  EXPECT_FALSE(on_a_pipe);
}

TEST(terminal_posix, what_was_typed_ahead_on_a_terminal_does_not_answer_the_next_wait) {
  pseudo_terminal terminal;
  ASSERT_GE(terminal.terminal, 0);
  const standard_descriptor_replaced input(STDIN_FILENO, terminal.terminal);
  terminal.type_and_wait_until_it_is_there("typed during the pass\n");
  discard_what_was_typed_ahead();
  terminal.type_and_wait_until_it_is_there("ENTER\n");
  EXPECT_EQ(line_read_from(STDIN_FILENO), "ENTER\n");
}

TEST(terminal_posix, input_from_a_pipe_is_kept_whole) {
  pipe_ends pipe;
  const standard_descriptor_replaced input(STDIN_FILENO, pipe.ends[0]);
  ASSERT_EQ(write(pipe.ends[1], "\n\n", 2), 2);
  discard_what_was_typed_ahead();
  EXPECT_EQ(line_read_from(STDIN_FILENO), "\n\n");
}
