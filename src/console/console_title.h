// The console window's title while the program runs. A window opened by a double click is
// titled with the program's full path, which tells a user nothing.
#ifndef REPLACE_BY_LIST_CONSOLE_TITLE_H_
#define REPLACE_BY_LIST_CONSOLE_TITLE_H_

#include <string>

// Windows: titles the console window with the program's description for the object's life,
// and gives back the title it had, for a console that outlives the program (a command
// prompt, PowerShell). POSIX systems: does nothing, as a terminal's title is the shell's.
class program_title_in_the_console {
 public:
  program_title_in_the_console();
  ~program_title_in_the_console();
  program_title_in_the_console(const program_title_in_the_console&) = delete;
  program_title_in_the_console& operator=(const program_title_in_the_console&) = delete;

 private:
  std::wstring previous_title_;
};

#endif  // REPLACE_BY_LIST_CONSOLE_TITLE_H_
