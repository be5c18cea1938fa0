// The saves of list.txt on POSIX systems other than Linux: they have no word on a writer at
// work that this program could ask for, so the look compares two readings.
#include <utility>

#include "list_save_watch.h"

namespace {

class watch_that_cannot_tell final : public list_save_watch {
 public:
  explicit watch_that_cannot_tell(std::string list_file) : list_file_(std::move(list_file)) {}
  owned_file open_the_list() override { return open_file_for_reading(list_file_.c_str()); }
  list_save_state state_after_reading() override { return list_save_state::not_known; }
  bool wait_for_the_writer(wait_for_another_program&) override { return true; }
  bool wait_for_word_of_a_change(wait_for_another_program&) override { return true; }

 private:
  std::string list_file_;
};

}  // namespace

std::unique_ptr<list_save_watch> watch_the_saves_of(std::string list_file) {
  return std::make_unique<watch_that_cannot_tell>(std::move(list_file));
}
