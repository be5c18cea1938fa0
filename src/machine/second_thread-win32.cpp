#include <process.h>
#include <windows.h>

#include <cstdint>
#include <new>

#include "second_thread.h"

struct second_thread::platform {
  HANDLE thread = nullptr;
  // One for each side, the thread's and the caller's: set by a wake-up, and reset by the
  // sleep it ends, so that a wake-up before the sleep is not lost.
  HANDLE woken[2] = {nullptr, nullptr};

  ~platform() {
    for (HANDLE event : woken)
      if (event) CloseHandle(event);
  }

  static unsigned __stdcall run(void* owner) {
    static_cast<second_thread*>(owner)->work_as_given();
    return 0;
  }
};

void second_thread::start_the_thread() noexcept {
  // In place before the thread starts, which may sleep at once.
  platform_ = new (std::nothrow) platform;
  if (!platform_) return;
  for (HANDLE& event : platform_->woken) event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The C runtime's own way to start a thread, so that its data for the thread is there too.
  // A small stack keeps the address space reserved small.
  const std::uintptr_t thread = platform_->woken[0] && platform_->woken[1]
                                    ? _beginthreadex(nullptr, 1u << 20, &platform::run, this,
                                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr)
                                    : 0;
  if (thread == 0) {
    delete platform_;
    platform_ = nullptr;
    return;
  }
  platform_->thread = reinterpret_cast<HANDLE>(thread);
}

void second_thread::sleep_while(int from, bool on_the_thread) noexcept {
  while (nothing_to_do_while(from, on_the_thread))
    WaitForSingleObject(platform_->woken[on_the_thread ? 0 : 1], INFINITE);
}

void second_thread::wake(bool the_thread) noexcept {
  SetEvent(platform_->woken[the_thread ? 0 : 1]);
}

void second_thread::end_the_thread() noexcept {
  WaitForSingleObject(platform_->thread, INFINITE);
  CloseHandle(platform_->thread);
  delete platform_;
  platform_ = nullptr;
}
