// The second thread's seams as a test sets them, put back however the test ends: threads held
// back (see second_thread::hold_back_the_threads_started_from_now), work never taken back.
#ifndef REPLACE_BY_LIST_TESTS_SECOND_THREAD_SEAMS_H_
#define REPLACE_BY_LIST_TESTS_SECOND_THREAD_SEAMS_H_

#include "second_thread.h"

class second_thread_seams {
 public:
  second_thread_seams(bool held, bool never_taken_back) {
    second_thread::hold_back_the_threads_started_from_now(held);
    second_thread::never_take_work_back(never_taken_back);
  }
  ~second_thread_seams() {
    second_thread::hold_back_the_threads_started_from_now(false);
    second_thread::never_take_work_back(false);
  }
  second_thread_seams(const second_thread_seams&) = delete;
  second_thread_seams& operator=(const second_thread_seams&) = delete;
};

#endif  // REPLACE_BY_LIST_TESTS_SECOND_THREAD_SEAMS_H_
