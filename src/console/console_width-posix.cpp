// The terminal's size, as the terminal (or whoever opened the pseudo-terminal) set it.
#include <sys/ioctl.h>

#include "console_width.h"

std::size_t columns_to_wrap_at(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
