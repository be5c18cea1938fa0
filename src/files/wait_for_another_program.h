// The wait for another program, one notion of it for every wait the program makes: for a file
// another program holds without sharing it, for a writer still at work on list.txt, for a
// list an editor left missing or empty for a moment, for a FIFO's reader. How long it may last
// and whether it is over are decided here, by one clock, in wall time.
#ifndef REPLACE_BY_LIST_WAIT_FOR_ANOTHER_PROGRAM_H_
#define REPLACE_BY_LIST_WAIT_FOR_ANOTHER_PROGRAM_H_

#include <chrono>

// 20 ms between two tries, far longer than a program takes between the steps of a save.
inline constexpr std::chrono::milliseconds a_little = std::chrono::milliseconds(20);

// About a second: long enough for a file name an editor's save leaves missing or empty for a
// moment, or a reader of a FIFO that is coming; short enough not to look stuck. A wait for a
// held file that lasts longer is worth telling.
inline constexpr std::chrono::milliseconds a_moment = std::chrono::seconds(1);

// Five seconds: the longest another program is waited for, whether it writes list.txt or
// holds a file without sharing it. An editor's save takes far less, even to a slow disk or a
// network share; an antivirus scan of a large file or a sync client takes a few seconds. A
// program that holds a file longer is not letting go soon, and the run must not hang on it.
inline constexpr std::chrono::milliseconds longest_wait_for_another_program =
    std::chrono::seconds(5);

// The time the waits are measured by and the pause they are made of. In the program, the
// steady clock and a sleep of a_little (real_time); in the tests, a step of what the test makes
// the other program do, and a clock that the test moves, so that no test depends on real time.
class waiting_time {
 public:
  using clock = std::chrono::steady_clock;
  virtual ~waiting_time() = default;
  virtual clock::time_point now() const = 0;
  // A pause of a_little between two tries.
  virtual void pause() = 0;
};

// The program's time: the steady clock, and a sleep of a_little for a pause.
waiting_time& real_time();

// A wait for another program: it began when it was made, and is over once `length` has
// passed by `time` (the longest wait, unless it is a moment), however long each try took.
class wait_for_another_program {
 public:
  explicit wait_for_another_program(
      waiting_time& time, std::chrono::milliseconds length = longest_wait_for_another_program)
      : time_(time), began_(time.now()), length_(length) {}

  bool over() const { return lasted() >= length_; }

  // Longer than the second that the program always waits without a word.
  bool lasted_a_moment() const { return lasted() >= a_moment; }

  // What is left of it; nothing once it is over.
  waiting_time::clock::duration left() const {
    const waiting_time::clock::duration lasted_so_far = lasted();
    return lasted_so_far >= length_ ? waiting_time::clock::duration::zero()
                                    : length_ - lasted_so_far;
  }

  // Makes one pause more and returns true, or returns false when the wait is over.
  bool pause_unless_over() {
    if (over()) return false;
    time_.pause();
    return true;
  }

  void pause() { time_.pause(); }

 private:
  waiting_time::clock::duration lasted() const { return time_.now() - began_; }

  waiting_time& time_;
  waiting_time::clock::time_point began_;
  std::chrono::milliseconds length_;
};

#endif  // REPLACE_BY_LIST_WAIT_FOR_ANOTHER_PROGRAM_H_
