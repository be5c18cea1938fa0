/*
 * Blocks the calling thread for at least a_little, 20 ms.
 */
#include "held_file_watcher.h"

#include <thread>

void pause_a_little() {
  std::this_thread::sleep_for(a_little);
}
