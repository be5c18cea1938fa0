/*
 * Backs the waits with real time through one shared object.
 */
#include "wait_for_another_program.h"

#include <thread>

namespace {

class steady_time final : public waiting_time {
 public:
  clock::time_point now() const override { return clock::now(); }
  void pause() override { std::this_thread::sleep_for(a_little); }
};

}  // namespace

waiting_time& real_time() {
  // Static because each wait keeps the reference after this returns.
  static steady_time time;
  return time;
}
