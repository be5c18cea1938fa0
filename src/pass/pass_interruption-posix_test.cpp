// A stop on POSIX systems: a signal that comes just before a read waits on a pipe ends that
// wait all the same.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "file_system.h"
#include "pass_interruption.h"

// The signal is raised, and handled, before the read begins: a read that only returned on a
// signal during the wait would wait here for ever. The pipe's writing end stays open and
// silent, as a program that feeds input.txt and has nothing to say yet.
TEST(pass_interruption_posix, a_signal_just_before_a_read_on_a_pipe_ends_its_wait) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const owned_file reading(ends[0]);
  const owned_file writing(ends[1]);
  // A regression fails here rather than hang the whole test run.
  alarm(60);
  {
    pass_interruption interruption;
    ASSERT_TRUE(interruption.wake_up().is_open());
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(interruption.requested());
    char byte;
    EXPECT_EQ(read_from_file_unless_woken(reading, &byte, 1, interruption.wake_up()),
              read_interrupted);
    // Every later wait ends too, as the pass may wait again before it stops.
    EXPECT_EQ(read_from_file_unless_woken(reading, &byte, 1, interruption.wake_up()),
              read_interrupted);
  }
  alarm(0);
  // Data that is there is read as usual.
  ASSERT_EQ(write_to_file(writing, "x", 1), 1u);
  const owned_file nothing;
  char byte = 0;
  EXPECT_EQ(read_from_file_unless_woken(reading, &byte, 1, nothing), 1);
  EXPECT_EQ(byte, 'x');
}
