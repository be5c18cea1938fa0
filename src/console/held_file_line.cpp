#include "held_file_line.h"

#include <utility>

held_file_line::held_file_line(bool shown, held_file_display display)
    : shown_(shown), display_(std::move(display)) {}

void held_file_line::waiting_longer(const char* file_name) {
  if (!shown_) return;
  characters_shown_ = display_.show(file_name);
  on_screen_ = true;
}

void held_file_line::wait_over(bool gave_up) {
  if (!on_screen_) return;
  // Given up, the line tells what the failure after it is about; otherwise the run goes on
  // as if nothing had been waited for.
  if (gave_up)
    display_.end();
  else
    display_.clear(characters_shown_);
  on_screen_ = false;
}
