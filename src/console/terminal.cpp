/*
 * Draws short-lived lines on standard output by going back to the row's start with \r and writing
 * over it, so a removal must blank at least as many columns as were drawn.
 */
#include "terminal.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console_code_page.h"
#include "console_messages.h"
#include "console_width.h"
#include "wrapped_text.h"

void show_progress(unsigned percent) {
  std::string text = "\r";
  text += std::to_string(percent);
  text += " %";
  write_to_console(stdout, text);
  // Shown now, not when the next message fills the buffer.
  std::fflush(stdout);
}

void clear_progress() {
  // Six spaces cover "100 %", which takes five.
  write_to_console(stdout, "\r      \r");
}

std::size_t show_wait_for_a_held_file(const char* file_name) {
  std::string line =
      wrapped_text(describe_wait_for_a_held_file(file_name), columns_to_wrap_at(stdout));
  // Without a line break find gives npos, and min keeps the whole line.
  line.resize(std::min(line.size(), line.find('\n')));
  write_to_console(stdout, '\r' + line);
  std::fflush(stdout);
  return line.size();
}

void clear_wait_for_a_held_file(std::size_t characters) {
  write_to_console(stdout, '\r' + std::string(characters, ' ') + '\r');
  std::fflush(stdout);
}

void end_wait_for_a_held_file() {
  write_to_console(stdout, "\n");
  std::fflush(stdout);
}
