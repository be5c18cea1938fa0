// A terminal's title belongs to the shell and the terminal: the program leaves it alone.
#include "console_title.h"

program_title_in_the_console::program_title_in_the_console() = default;

program_title_in_the_console::program_title_in_the_console(console_title_calls) {}

program_title_in_the_console::~program_title_in_the_console() = default;

void program_title_in_the_console::give_back() const {}
