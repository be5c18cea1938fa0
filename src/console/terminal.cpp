#include "terminal.h"

#include <cstdio>
#include <string>

#include "console_code_page.h"

void show_progress(unsigned percent) {
  std::string text = "\r";
  text += std::to_string(percent);
  text += " %";
  write_to_console(stdout, text);
  // Shown now, not when the next message fills the buffer.
  std::fflush(stdout);
}

void clear_progress() {
  write_to_console(stdout, "\r      \r");
}
