// Included before everything else where GoogleTest is built for Windows by MinGW-w64.
// GoogleTest 1.12 makes its Notification of std::mutex and std::condition_variable, which
// MinGW-w64's compiler with Windows' own threads does not have, and so does not build there.
// Only GoogleTest's own tests of its threads wait for one: this one, which waits by spinning,
// takes its place.
#ifndef REPLACE_BY_LIST_TESTS_GOOGLETEST_NOTIFICATION_WIN32_H_
#define REPLACE_BY_LIST_TESTS_GOOGLETEST_NOTIFICATION_WIN32_H_

#include <atomic>

namespace testing::internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_ = true; }
  void WaitForNotification() {
    while (!notified_) {
    }
  }

 private:
  std::atomic<bool> notified_ = false;
};

}  // namespace testing::internal

#define GTEST_HAS_NOTIFICATION_ 1

#endif  // REPLACE_BY_LIST_TESTS_GOOGLETEST_NOTIFICATION_WIN32_H_
