// The title of the console window, in UTF-16, which the window shows whatever the code pages.
#include <windows.h>

#include <atomic>
#include <utility>

#include "console_code_page-win32.h"
#include "console_title.h"
#include "program_identity.h"

namespace {

console_title_calls calls_of_the_console() {
  return {[] {
            // Without a console (output redirected by a program that has none) both calls
            // fail, and there is nothing to give back.
            wchar_t previous[1024];
            const DWORD length = GetConsoleTitleW(previous, sizeof previous / sizeof previous[0]);
            if (length == 0 || length >= sizeof previous / sizeof previous[0])
              return std::wstring();
            return std::wstring(previous, length);
          },
          [](const std::wstring& title) { SetConsoleTitleW(title.c_str()); }};
}

// The one title object, for the handler of console events; null outside its life.
std::atomic<const program_title_in_the_console*> the_title{nullptr};

// Called by the system on a thread of its own for a console event, after the handlers added
// later (the pass's): the title goes back, and the event then ends the program as it would
// have.
BOOL WINAPI give_the_title_back_on_an_event(DWORD) {
  if (const program_title_in_the_console* title = the_title.load()) title->give_back();
  return FALSE;
}

}  // namespace

program_title_in_the_console::program_title_in_the_console()
    : program_title_in_the_console(calls_of_the_console()) {}

program_title_in_the_console::program_title_in_the_console(console_title_calls calls)
    : calls_(std::move(calls)), previous_title_(calls_.read()) {
  calls_.write(text_for_console(program_description));
  the_title.store(this);
  SetConsoleCtrlHandler(give_the_title_back_on_an_event, TRUE);
}

program_title_in_the_console::~program_title_in_the_console() {
  SetConsoleCtrlHandler(give_the_title_back_on_an_event, FALSE);
  the_title.store(nullptr);
  give_back();
}

void program_title_in_the_console::give_back() const {
  if (!previous_title_.empty()) calls_.write(previous_title_);
}
