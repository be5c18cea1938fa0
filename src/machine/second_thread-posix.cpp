#include <pthread.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif  // __GLIBC__
#include <signal.h>

#include <new>

#include "second_thread.h"

struct second_thread::platform {
  pthread_t thread;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  // One for each side: the thread's, the caller's.
  pthread_cond_t woken[2] = {PTHREAD_COND_INITIALIZER, PTHREAD_COND_INITIALIZER};

  static void* run(void* owner) {
    static_cast<second_thread*>(owner)->work_as_given();
    return nullptr;
  }
};

void second_thread::start_the_thread() noexcept {
#ifdef __GLIBC__
  // The C library would give each thread that allocates a heap of its own, each taking 64 MB
  // of address space, which a limit on it counts; the workers allocate little once warmed up,
  // so they share the one heap.
  mallopt(M_ARENA_MAX, 1);
#endif  // __GLIBC__
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  // The work keeps its data on the heap; a small stack keeps small the address space that a
  // limit on it (RLIMIT_AS) counts.
  pthread_attr_setstacksize(&attributes, std::size_t{1} << 20);
  // In place before the thread starts, which may sleep at once.
  platform_ = new (std::nothrow) platform;
  // Every signal blocked on the thread, which inherits the mask it is started with: a
  // signal's handler then always runs on the program's own thread, never in the middle of
  // the work, and a read that waits there is the one a signal ends.
  sigset_t all, previous;
  sigfillset(&all);
  const bool masked = pthread_sigmask(SIG_SETMASK, &all, &previous) == 0;
  if (platform_ && pthread_create(&platform_->thread, &attributes, &platform::run, this) != 0) {
    delete platform_;
    platform_ = nullptr;
  }
  if (masked) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
}

void second_thread::sleep_while(int from, bool on_the_thread) noexcept {
  pthread_mutex_lock(&platform_->mutex);
  while (nothing_to_do_while(from, on_the_thread))
    pthread_cond_wait(&platform_->woken[on_the_thread ? 0 : 1], &platform_->mutex);
  pthread_mutex_unlock(&platform_->mutex);
}

void second_thread::wake(bool the_thread) noexcept {
  // Taken after the change of state, the lock keeps the wake-up from falling between a
  // sleeper's look and its sleep.
  pthread_mutex_lock(&platform_->mutex);
  pthread_cond_signal(&platform_->woken[the_thread ? 0 : 1]);
  pthread_mutex_unlock(&platform_->mutex);
}

void second_thread::end_the_thread() noexcept {
  pthread_join(platform_->thread, nullptr);
  delete platform_;
  platform_ = nullptr;
}
