// The console window's title while the program runs. A window opened by a double click is
// titled with the program's full path, which tells a user nothing.
#ifndef REPLACE_BY_LIST_CONSOLE_TITLE_H_
#define REPLACE_BY_LIST_CONSOLE_TITLE_H_

#include <functional>
#include <string>

// How the console's title is read and set: the console's own calls, or the tests' stand-in.
struct console_title_calls {
  // Empty when there is no console, or it has no title to give back.
  std::function<std::wstring()> read;
  std::function<void(const std::wstring&)> write;
};

// Windows: titles the console window with the program's description for the object's life,
// and gives back the title it had, for a console that outlives the program (a command
// prompt, PowerShell), on every way out: the end of the object's life, a console event that
// ends the program (Ctrl+C or a closed window at a wait for ENTER), and give_back before a
// stop ends the process at once. POSIX systems: does nothing, as a terminal's title is the
// shell's.
class program_title_in_the_console {
 public:
  program_title_in_the_console();
  // With the tests' calls in place of the console's.
  explicit program_title_in_the_console(console_title_calls calls);
  ~program_title_in_the_console();
  program_title_in_the_console(const program_title_in_the_console&) = delete;
  program_title_in_the_console& operator=(const program_title_in_the_console&) = delete;

  // Gives the console the title it had now, where the program is about to end without this
  // object's end (ExitProcess).
  void give_back() const;

 private:
  console_title_calls calls_;
  std::wstring previous_title_;
};

#endif  // REPLACE_BY_LIST_CONSOLE_TITLE_H_
