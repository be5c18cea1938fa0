// The saves of list.txt on POSIX systems other than Linux: they have no word on a writer at
// work that this program could ask for, so the look compares two readings.
#include "list_save_watch.h"
#include "working_files.h"

namespace {

class watch_that_cannot_tell final : public list_save_watch {
 public:
  owned_file open_list_txt() override { return open_file_for_reading(list_txt); }
  list_save_state state_after_reading() override { return list_save_state::not_known; }
  bool wait_for_the_writer(std::chrono::steady_clock::time_point) override { return true; }
  bool wait_for_word_of_a_change(std::chrono::steady_clock::time_point) override { return true; }
};

}  // namespace

std::unique_ptr<list_save_watch> watch_the_saves_of_list_txt(std::function<void()>) {
  return std::make_unique<watch_that_cannot_tell>();
}
